import QtQuick
import Tovira

// The kit's keyboard focus ring: the focused text field's blue, as an outline
// 3 px outside the control it is placed in, shown while that control has the
// keyboard focus (buttons and links take it from Tab only).
Rectangle {
    property real controlRadius: 12

    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.inputFocusBorder
    visible: parent && parent.activeFocus
}

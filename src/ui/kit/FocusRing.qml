import QtQuick
import Tovira

// The kit's keyboard focus ring: the focused text field's blue, as an outline
// 3 px outside the control, shown while that control has the keyboard focus
// (buttons and links take it from Tab only). The control is the ring's
// parent; or a sibling, where the parent lays its children out itself (a
// Row), which the ring then surrounds; or an ancestor whose content the ring
// is placed in (a PressScale), which the ring's parent fills.
Rectangle {
    property Item control: parent
    property real controlRadius: 12

    anchors.fill: control && control.parent === parent ? control : parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.inputFocusBorder
    visible: control !== null && control.activeFocus
}

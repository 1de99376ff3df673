import QtQuick
import Tovira

// An on/off switch; it reports the new value and shows the value it is given.
Item {
    id: control

    property bool checked: false

    signal toggled(bool on)

    implicitWidth: 46
    implicitHeight: 28

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? "#34E1C4" : "#2A3450"

        Behavior on color  {
            ColorAnimation {
                duration: 140
            }
        }
    }

    Rectangle {
        x: control.checked ? control.width - width - 3 : 3
        anchors.verticalCenter: parent.verticalCenter
        width: control.height - 6
        height: width
        radius: width / 2
        color: "#FFFFFF"

        Behavior on x  {
            NumberAnimation {
                duration: 140
                easing.type: Easing.OutCubic
            }
        }
    }

    KeyAction.onActivated: control.toggled(!control.checked)

    FocusRing {
        controlRadius: height / 2
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: control.toggled(!control.checked)
    }
}

import QtQuick
import Tovira

// The sheet's main button: gold by default, violet for the exclusive lines.
RoundedBox {
    id: button

    property string label
    property bool exclusive: false

    signal tapped

    KeyAction.onActivated: tapped()

    FocusRing {
        controlRadius: 16
    }

    implicitHeight: 54
    radius: 16
    gradientAngle: 45
    gradient: button.exclusive ? violet : gold

    Gradient {
        id: gold

        GradientStop {
            position: 0
            color: "#FFD27A"
        }
        GradientStop {
            position: 1
            color: "#FF8A65"
        }
    }
    Gradient {
        id: violet

        GradientStop {
            position: 0
            color: "#C6A8FF"
        }
        GradientStop {
            position: 1
            color: "#7C5CE0"
        }
    }

    PressScale {
        anchors.fill: parent

        Item {
            anchors.fill: parent

            AppText {
                objectName: "unlockActionLabel"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, button.width - 24)
                text: button.label
                size: 16
                weight: 700
                color: "#1A1206"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}

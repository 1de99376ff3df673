import QtQuick
import Tovira

// The round start button with its pulse rings; the rings run only while the
// button is shown in a shown, unminimised window.
Item {
    id: button

    property bool pressed: false

    signal start

    objectName: "speedStartButton"
    width: 136 + 2 * 36
    height: width

    StartPulsePainter {
        id: pulse

        anchors.fill: parent

        NumberAnimation on progress  {
            from: 0
            to: 1
            duration: 2000
            loops: Animation.Infinite
            running: button.visible && button.Window.visibility !== Window.Minimized && button.Window.visibility !== Window.Hidden
        }
    }

    Item {
        anchors.centerIn: parent
        width: 136
        height: 136
        scale: button.pressed ? 0.94 : 1.0

        Behavior on scale  {
            NumberAnimation {
                duration: 120
            }
        }

        RoundedBox {
            anchors.fill: parent
            radius: 68
            // From the top left (-0.6, -1) to the bottom right (0.6, 1).
            gradientAngle: 59
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: "#34E1C4"
                }
                GradientStop {
                    position: 1
                    color: "#3B82F6"
                }
            }
            shadowColor: Qt.rgba(0.204, 0.882, 0.769, 0.4)
            shadowBlur: 36
        }

        Column {
            anchors.centerIn: parent
            spacing: 2

            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("开始")
                size: 26
                weight: 800
                color: "#06121F"
                font.letterSpacing: 2
            }

            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("测速")
                size: 13
                weight: 600
                color: Qt.rgba(0.024, 0.071, 0.122, 0.7)
            }
        }

        KeyAction.onActivated: button.start()

        // Clear of the gradient's blue edge and its glow, on the dark page.
        FocusRing {
            anchors.margins: -8
            controlRadius: 73
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onPressed: button.pressed = true
            onCanceled: button.pressed = false
            onReleased: {
                button.pressed = false;
                if (containsMouse)
                    button.start();
            }
        }
    }
}

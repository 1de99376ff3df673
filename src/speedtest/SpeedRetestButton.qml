import QtQuick
import Tovira

// "再测一次" after a test; it fades in and out with the finished state.
Item {
    id: holder

    property bool shown: false

    signal clicked

    height: shown || fade.running ? 52 : 0
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity  {
        NumberAnimation {
            id: fade

            duration: 300
        }
    }

    Rectangle {
        objectName: "speedRetestButton"
        anchors.fill: parent
        radius: 16
        color: retestArea.pressed ? "#232D4D" : "#1B2440"

        Row {
            anchors.centerIn: parent
            spacing: 8

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "refresh"
                size: 18
                color: "#EEF2FF"
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("再测一次")
                size: 15
                weight: 600
            }
        }

        KeyAction.enabled: holder.shown
        KeyAction.onActivated: holder.clicked()

        FocusRing {
            controlRadius: 16
        }

        MouseArea {
            id: retestArea

            anchors.fill: parent
            enabled: holder.shown
            cursorShape: Qt.PointingHandCursor
            onClicked: holder.clicked()
        }
    }
}

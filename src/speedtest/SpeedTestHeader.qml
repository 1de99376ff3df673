import QtQuick
import Tovira

// The page's header: the round back button and the title.
Row {
    id: header

    signal back

    spacing: 12

    Rectangle {
        objectName: "speedTestBack"
        width: 42
        height: 42
        radius: 21
        color: backArea.pressed ? "#232D4D" : "#1B2440"

        IconView {
            anchors.centerIn: parent
            name: "back"
            size: 20
            color: "#EEF2FF"
        }

        KeyAction.onActivated: header.back()

        FocusRing {
            controlRadius: 21
        }

        MouseArea {
            id: backArea

            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: header.back()
        }
    }

    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("网络测速")
        size: 20
        weight: 700
    }
}

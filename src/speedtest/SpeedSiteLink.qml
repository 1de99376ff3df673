import QtQuick
import Tovira

// The text button that opens the public speed-test website.
Item {
    id: link

    signal clicked

    objectName: "speedSiteLink"
    width: row.width + 16
    height: 36

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "external"
            size: 16
            color: "#7FB0FF"
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("在 Speedtest 官网再测一次")
            size: 13
            color: "#7FB0FF"
            opacity: linkArea.pressed ? 0.7 : 1
        }
    }

    KeyAction.onActivated: link.clicked()

    FocusRing {
        controlRadius: 6
    }

    MouseArea {
        id: linkArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}

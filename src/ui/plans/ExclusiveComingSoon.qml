import QtQuick
import Tovira

// Shown while no dedicated line is on sale: the way to book one is support.
AppCard {
    id: soon

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column

        x: 24
        y: 24
        width: soon.width - 48
        spacing: 12

        IconView {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "server"
            size: 44
            color: "#5A6785"
            strokeWidth: 1.6
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("独享线路即将开放")
            size: 16
            weight: 600
        }

        AppText {
            width: parent.width
            text: qsTr("需要独立 IP、独享带宽的线路，可以先联系客服预订")
            size: 13
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }

        PrimaryButton {
            objectName: "contactSupportButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 44
            label: qsTr("联系客服")
            onClicked: HomeHandlers.showSupportSheet()
        }
    }
}

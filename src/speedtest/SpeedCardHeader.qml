import QtQuick
import Tovira

// The card's title row with the route line and the action button.
Item {
    id: header

    required property SpeedTestCardModel cardModel

    height: Math.max(30, titles.height, action.height)

    Rectangle {
        id: tile

        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 9
        color: Qt.rgba(0.204, 0.882, 0.769, 0.14)

        IconView {
            anchors.centerIn: parent
            name: "gauge"
            size: 17
            color: "#34E1C4"
        }
    }

    Column {
        id: titles

        anchors.left: tile.right
        anchors.leftMargin: 10
        anchors.right: action.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        AppText {
            text: qsTr("网络测速")
            size: 15
            weight: 600
        }

        AppText {
            objectName: "speedCardSubtitle"
            width: parent.width
            text: header.cardModel.subtitle
            size: 11
            color: "#5A6785"
            elide: Text.ElideRight
        }
    }

    SpeedCardButton {
        id: action

        objectName: "speedCardAction"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: header.cardModel.actionLabel
        icon: header.cardModel.actionIcon
        secondary: header.cardModel.actionSecondary
        onTap: header.cardModel.triggerAction()
    }
}

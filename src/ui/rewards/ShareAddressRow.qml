import QtQuick
import Tovira

// One share address, a row of the page state's share addresses.
Item {
    id: row

    required property int index
    required property string icon
    required property color color
    required property string title
    required property string address
    required property bool divider

    signal copyRequested(int index)

    implicitHeight: 64

    Rectangle {
        id: tile

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 10
        color: Qt.rgba(row.color.r, row.color.g, row.color.b, 0.14)

        IconView {
            anchors.centerIn: parent
            name: row.icon
            size: 18
            color: row.color
        }
    }

    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: copy.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        AppText {
            text: row.title
            size: 14
        }

        AppText {
            width: parent.width
            text: row.address
            size: 11
            weight: 500
            color: "#94A0BD"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    RewardsTextButton {
        id: copy

        objectName: "copyShareAddress" + row.index
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("复制")
        onClicked: row.copyRequested(row.index)
    }

    Rectangle {
        visible: row.divider
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: "#0FFFFFFF"
    }
}

import QtQuick
import Tovira

// One invited friend, a row of the page state's invitees.
Item {
    id: row

    required property string initial
    required property string email
    required property string date

    implicitHeight: 52

    Rectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: "#0FFFFFFF"
    }

    Rectangle {
        id: badge

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 8
        color: "#264C8DFF"

        AppText {
            anchors.centerIn: parent
            text: row.initial
            size: 13
            color: "#7FB0FF"
        }
    }

    AppText {
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: dateText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.email
        size: 13
        weight: 500
        elide: Text.ElideRight
    }

    AppText {
        id: dateText

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.date
        size: 12
        weight: 500
        color: "#94A0BD"
    }
}

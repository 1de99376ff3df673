import QtQuick
import Tovira

// One order: plan and period, date and trade number, amount and status.
AppCard {
    id: row

    required property string title
    required property string detail
    required property string amount
    required property string statusLabel
    required property color statusColor

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 32

    Column {
        id: left

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: right.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        AppText {
            width: parent.width
            text: row.title
            size: 15
            elide: Text.ElideRight
        }

        AppText {
            width: parent.width
            text: row.detail
            size: 11
            weight: 500
            color: "#94A0BD"
            elide: Text.ElideRight
        }
    }

    Column {
        id: right

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        AppText {
            anchors.right: parent.right
            text: row.amount
            size: 15
            weight: 700
        }

        AppText {
            objectName: "orderStatus"
            anchors.right: parent.right
            text: row.statusLabel
            size: 12
            color: row.statusColor
        }
    }
}

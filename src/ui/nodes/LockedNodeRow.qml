import QtQuick
import Tovira

// A node the plan does not include; a tap opens its unlock sheet.
Item {
    id: row

    required property string name
    required property string displayName
    required property var country
    required property bool member
    required property string subtitle
    required property bool last
    readonly property color accent: row.member ? "#FFD27A" : "#C6A8FF"

    objectName: "lockedRow_" + row.name
    implicitHeight: Math.max(flag.height, texts.implicitHeight) + 22

    KeyAction.onActivated: Kit.showUnlockSheet(row.name)

    FocusRing {
        controlRadius: 14
    }

    MouseArea {
        anchors.fill: parent
        onClicked: Kit.showUnlockSheet(row.name)
    }
    FlagTile {
        id: flag

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        opacity: 0.55
        country: row.country
        size: 36
    }
    Column {
        id: texts

        anchors.left: flag.right
        anchors.leftMargin: 14
        anchors.right: capsule.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: row.displayName
            size: 15
            weight: 500
            color: "#8E99B6"
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        AppText {
            width: parent.width
            text: row.subtitle
            size: 12
            color: "#6B7896"
            elide: Text.ElideRight
        }
    }
    Rectangle {
        id: capsule

        anchors.right: lock.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: capsuleText.implicitWidth + 16
        height: capsuleText.implicitHeight + 6
        radius: height / 2
        color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.14)

        AppText {
            id: capsuleText

            anchors.centerIn: parent
            text: row.member ? "VIP" : qsTr("独享")
            size: 11
            weight: 700
            color: row.accent
        }
    }
    IconView {
        id: lock

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "lock"
        size: 18
        color: row.accent
        strokeWidth: 2
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: !row.last
        color: "#0DFFFFFF"
    }
}

import QtQuick
import Tovira

// The title above the locked nodes and the link that unlocks the first one.
Item {
    id: groups

    required property NodesPageState pageState

    implicitHeight: Math.max(title.implicitHeight, link.height)

    IconView {
        id: crown

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: "crown"
        size: 14
        color: "#FFD27A"
        strokeWidth: 2.2
    }
    AppText {
        id: title

        anchors.left: crown.right
        anchors.leftMargin: 6
        anchors.right: link.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: groups.pageState.lockedTitle
        size: 13
        weight: 500
        color: "#FFD27A"
        elide: Text.ElideRight
    }
    Rectangle {
        id: link

        objectName: "unlockAllLink"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: linkText.implicitWidth + 8
        height: linkText.implicitHeight + 12
        radius: 8
        color: linkArea.pressed ? "#1FFFD27A" : "transparent"

        AppText {
            id: linkText

            anchors.centerIn: parent
            text: groups.pageState.unlockLinkText
            size: 13
            color: "#FFD27A"
        }
        KeyAction.onActivated: Kit.showUnlockSheet(groups.pageState.firstLockedName)

        FocusRing {
            controlRadius: 8
        }

        MouseArea {
            id: linkArea

            anchors.fill: parent
            onClicked: Kit.showUnlockSheet(groups.pageState.firstLockedName)
        }
    }
}

import QtQuick
import Tovira

// The signed-in account at the foot of the side bar: avatar, e-mail and plan.
Rectangle {
    id: card

    signal tapped

    objectName: "sideBarAccount"
    visible: account.visible
    height: visible ? Math.max(60, lines.implicitHeight + 20) : 0
    radius: 14
    color: "#141B2E"
    border.width: 1
    border.color: "#12FFFFFF"

    SideBarAccount {
        id: account
    }

    Rectangle {
        id: avatar

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 16
        color: "#1B2440"

        AppText {
            anchors.centerIn: parent
            text: account.avatar
            size: 14
            weight: 700
        }
    }

    Column {
        id: lines

        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: account.email
            size: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        AppText {
            objectName: "sideBarPlanLine"
            width: parent.width
            text: account.planLine
            size: 11.5
            color: "#FFC857"
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }

    KeyAction.onActivated: card.tapped()

    FocusRing {
        controlRadius: 14
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: card.tapped()
    }
}

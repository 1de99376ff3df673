import QtQuick
import Tovira

// The invited friends with their sign-up dates, or a hint while there are none.
AppCard {
    id: card

    required property RewardsPageState pageState

    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    implicitHeight: (pageState.hasInvitees ? list.implicitHeight : empty.implicitHeight) + 24

    Column {
        id: list

        visible: card.pageState.hasInvitees
        width: parent.width

        Item {
            width: parent.width
            height: 28

            AppText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("好友账号")
                size: 11
                weight: 500
                color: "#94A0BD"
            }

            AppText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("注册时间")
                size: 11
                weight: 500
                color: "#94A0BD"
            }
        }

        // At most ten rows high: only the rows in sight are made, however
        // many friends the panel lists.
        ListView {
            objectName: "inviteeRows"
            width: list.width
            // Rows are of one height: the list's height needs no row made.
            height: Math.min(card.pageState.invitees.count, 10) * 52
            interactive: contentHeight > height
            clip: interactive
            model: card.pageState.invitees

            delegate: InvitedFriendRow {
                width: ListView.view.width
            }
        }
    }

    Column {
        id: empty

        visible: !card.pageState.hasInvitees
        width: parent.width
        topPadding: 12
        bottomPadding: 12
        spacing: 10

        IconView {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "users"
            size: 30
            color: "#5A6785"
        }

        AppText {
            objectName: "friendsEmptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.pageState.friendsEmptyText
            size: 13
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.Wrap
        }
    }
}

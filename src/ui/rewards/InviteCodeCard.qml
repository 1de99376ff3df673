import QtQuick
import Tovira

// The invite code with its copy button and the share button under it.
AppCard {
    id: card

    required property RewardsPageState pageState

    padding: 18
    implicitHeight: content.implicitHeight + 36

    Column {
        id: content

        width: parent.width
        spacing: 14

        Item {
            width: parent.width
            height: Math.max(codeColumn.implicitHeight, copy.implicitHeight)

            Column {
                id: codeColumn

                anchors.left: parent.left
                anchors.right: copy.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                AppText {
                    text: qsTr("我的邀请码")
                    size: 12
                    weight: 500
                    color: "#94A0BD"
                }

                AppText {
                    objectName: "inviteCode"
                    width: parent.width
                    text: card.pageState.inviteCodeText
                    size: 26
                    weight: 800
                    font.letterSpacing: 4
                    elide: Text.ElideRight
                }
            }

            RewardsTextButton {
                id: copy

                objectName: "copyInviteCode"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "copy"
                text: qsTr("复制")
                enabled: card.pageState.inviteCodeUsable
                onClicked: card.pageState.copyInviteCode()
            }
        }

        PressScale {
            width: parent.width
            height: 50

            PrimaryButton {
                objectName: "shareInvite"
                anchors.fill: parent
                label: qsTr("分享给好友")
                enabled: card.pageState.inviteCodeUsable
                onClicked: card.pageState.shareInvite()
            }
        }
    }
}

import QtQuick
import Tovira

// The profile itself: the title, the account card, the two row groups and the
// sign-out button. Pulling it down refreshes the account.
Flickable {
    id: body

    required property ProfilePageModel model

    signal settingsRequested
    signal speedTestRequested
    signal ordersRequested

    objectName: "profileBody"
    contentHeight: column.implicitHeight + 40
    clip: true
    onDragEnded: {
        if (contentY < -70)
            body.model.refresh();
    }

    Column {
        id: column

        x: 16
        y: 8
        width: body.width - 32
        spacing: 16

        PageTitleBar {
            width: parent.width
            title: qsTr("我的")
        }

        ProfileAccountCard {
            width: parent.width
            model: body.model
        }

        ProfileMenuGroup {
            MenuRow {
                objectName: "settingsMenuRow"
                width: parent.width
                icon: "shield"
                title: qsTr("设置")
                tappable: true
                divider: true
                onTapped: body.settingsRequested()
            }

            MenuRow {
                objectName: "speedTestMenuRow"
                width: parent.width
                icon: "gauge"
                color: "#34E1C4"
                title: qsTr("网络测速")
                tappable: true
                divider: true
                onTapped: body.speedTestRequested()
            }

            MenuRow {
                objectName: "plansMenuRow"
                width: parent.width
                icon: "crown"
                color: "#FFD27A"
                title: qsTr("续费 / 升级会员")
                tappable: true
                divider: true
                onTapped: body.model.openPlansTab()
            }

            MenuRow {
                objectName: "ordersMenuRow"
                width: parent.width
                icon: "receipt"
                color: "#7FB0FF"
                title: qsTr("订单记录")
                tappable: true
                onTapped: body.ordersRequested()
            }
        }

        ProfileMenuGroup {
            MenuRow {
                objectName: "supportMenuRow"
                width: parent.width
                icon: "help"
                color: "#FFC857"
                title: qsTr("帮助与客服")
                tappable: true
                divider: true
                onTapped: HomeHandlers.showSupportSheet()
            }

            MenuRow {
                objectName: "aboutMenuRow"
                width: parent.width
                icon: "info"
                color: "#94A0BD"
                title: Tr.fill(qsTr("关于{0}"), [qsTr("Tovira")])
                trailing: versionText
            }
        }

        SignOutButton {
            width: parent.width
            busy: body.model.signingOut
            onClicked: confirmDialog.open()
        }
    }

    Component {
        id: versionText

        AppText {
            text: body.model.versionText
            size: 14
            weight: 500
            color: "#94A0BD"
        }
    }

    LogoutConfirmDialog {
        id: confirmDialog

        onConfirmed: body.model.signOut()
    }
}

import QtQuick
import Tovira

// "退出登录？": "退出" confirms, "取消" or any other close does nothing.
DialogFrame {
    id: dialog

    signal confirmed

    objectName: "logoutDialog"

    AppText {
        text: qsTr("退出登录？")
        size: 18
        weight: 700
    }

    AppText {
        width: parent.width
        text: qsTr("退出后会断开当前连接。")
        size: 14
        weight: 500
        color: "#C9D2E8"
        wrapMode: Text.Wrap
    }

    DialogButtonRow {
        DialogButton {
            objectName: "logoutCancel"
            label: qsTr("取消")
            onClicked: dialog.close()
        }

        DialogButton {
            objectName: "logoutConfirm"
            label: qsTr("退出", "退出登录")
            color: "#FF8A65"
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}

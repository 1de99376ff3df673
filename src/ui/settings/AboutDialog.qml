import QtQuick
import Tovira

// The about box: the product's name, its version and what it does.
DialogFrame {
    id: dialog

    required property SettingsPageModel model

    objectName: "aboutDialog"

    AppText {
        text: dialog.model.productName
        size: 20
        weight: 700
    }

    AppText {
        text: dialog.model.versionText
        size: 14
        weight: 500
        color: "#94A0BD"
    }

    AppText {
        width: parent.width
        text: qsTr("一键加密连接，保护你的上网隐私。")
        size: 14
        weight: 500
        wrapMode: Text.Wrap
    }

    DialogButtonRow {
        DialogButton {
            label: qsTr("关闭")
            onClicked: dialog.close()
        }
    }
}

import QtQuick
import QtQuick.Controls
import Tovira

// The backup panel address: "清除" stores no address, "保存" the one typed;
// an address that cannot be used keeps the dialog open with a hint.
DialogFrame {
    id: dialog

    required property SettingsPageModel model
    property bool refused: false

    function save(text) {
        refused = !dialog.model.saveBackupPanel(text);
        if (!refused)
            dialog.close();
    }

    objectName: "backupPanelDialog"
    onAboutToShow: {
        field.text = dialog.model.backupAddress;
        refused = false;
        field.forceActiveFocus();
    }

    AppText {
        text: qsTr("备用登录地址")
        size: 18
        weight: 700
    }

    TextField {
        id: field

        objectName: "backupPanelField"
        width: parent.width
        color: "#EEF2FF"
        placeholderText: qsTr("例如 ") + "https://panel.example.com"
        placeholderTextColor: "#5A6785"
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        font.family: "Sora"
        font.pixelSize: 15
        leftPadding: 14
        rightPadding: 14
        selectByMouse: true
        cursorDelegate: TextCursor {
        }
        onAccepted: dialog.save(text)
        onTextEdited: dialog.refused = false

        background: Rectangle {
            implicitHeight: 46
            radius: 12
            color: "#0F1526"
            border.width: 1
            border.color: dialog.refused ? "#FF8A65" : "#1FFFFFFF"
        }
    }

    AppText {
        objectName: "backupPanelHint"
        width: parent.width
        visible: dialog.refused
        text: qsTr("这个地址用不了，请填写客服给的网址，例如 panel.example.com")
        size: 12.5
        weight: 500
        color: "#FF8A65"
        wrapMode: Text.Wrap
    }

    DialogButtonRow {
        DialogButton {
            objectName: "backupPanelClear"
            label: qsTr("清除")
            onClicked: dialog.save("")
        }

        DialogButton {
            objectName: "backupPanelSave"
            label: qsTr("保存")
            filled: true
            onClicked: dialog.save(field.text)
        }
    }
}

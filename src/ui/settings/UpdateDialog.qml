import QtQuick
import Tovira

// The update dialog. A forced one refuses Escape, the back request and a tap
// outside; the user can only update or quit.
DialogFrame {
    id: dialog

    required property UpdateDialogModel model

    objectName: "updateDialog"
    dismissable: !model.forced
    // Closed by a dismiss (optional dialogs only): the model closes with it.
    onClosed: {
        if (dialog.model && dialog.model.open)
            dialog.model.requestClose();
        dialog.destroy();
    }

    Connections {
        function onCloseRequested() {
            dialog.close();
        }

        target: dialog.model
    }

    AppText {
        objectName: "updateDialogTitle"
        width: parent.width
        text: dialog.model.title
        size: 18
        weight: 700
        wrapMode: Text.Wrap
    }

    AppText {
        objectName: "updateDialogBody"
        width: parent.width
        text: dialog.model.body
        size: 14
        weight: 500
        color: "#C9D2E8"
        wrapMode: Text.Wrap
    }

    DialogButtonRow {
        DialogButton {
            objectName: "updateQuit"
            visible: dialog.model.forced
            label: qsTr("退出")
            onClicked: dialog.model.quit()
        }

        DialogButton {
            objectName: "updateLater"
            visible: !dialog.model.forced
            label: qsTr("稍后")
            onClicked: dialog.model.later()
        }

        DialogButton {
            objectName: "updateNow"
            label: qsTr("立即更新")
            filled: true
            onClicked: dialog.model.openUpdateDownload()
        }
    }
}

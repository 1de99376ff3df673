import QtQuick
import Tovira

// Draws the update dialogs the update check opens; one in the root window.
// The dialog's file is read when the first dialog opens, not at start.
Item {
    id: view

    property Component dialogComponent: null

    Component.onCompleted: UpdateDialogHost.attachView(view)
    Component.onDestruction: UpdateDialogHost.detachView(view)

    Connections {
        function onOpenRequested(dialog) {
            if (!view.dialogComponent)
                view.dialogComponent = Qt.createComponent("UpdateDialog.qml");
            view.dialogComponent.createObject(view, {
                    "model": dialog
                }).open();
        }

        target: UpdateDialogHost
    }
}

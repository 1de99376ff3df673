import QtQuick
import Tovira

// Draws the update dialogs the update check opens; one in the root window.
Item {
    id: view

    Component.onCompleted: UpdateDialogHost.attachView(view)
    Component.onDestruction: UpdateDialogHost.detachView(view)

    Component {
        id: dialogComponent

        UpdateDialog {
        }
    }

    Connections {
        function onOpenRequested(dialog) {
            dialogComponent.createObject(view, {
                    "model": dialog
                }).open();
        }

        target: UpdateDialogHost
    }
}

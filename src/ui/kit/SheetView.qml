import QtQuick
import Tovira

// Draws the sheets that Kit.openSheet and showUnlockSheet open; one in the
// root window.
Item {
    id: view

    Component.onCompleted: SheetHost.attachView(view)
    Component.onDestruction: SheetHost.detachView(view)

    Component {
        id: sheetComponent

        BottomSheet {
        }
    }

    Connections {
        function onOpenRequested(handle) {
            sheetComponent.createObject(view, {
                    "handle": handle
                }).open();
        }

        target: SheetHost
    }
}

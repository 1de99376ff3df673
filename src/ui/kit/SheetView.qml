import QtQuick
import Tovira

// Draws the sheets that Kit.openSheet and showUnlockSheet open; one in the
// root window. The sheet's file is read when the first sheet opens, not at
// start.
Item {
    id: view

    property Component sheetComponent: null

    Component.onCompleted: SheetHost.attachView(view)
    Component.onDestruction: SheetHost.detachView(view)

    Connections {
        function onOpenRequested(handle) {
            if (!view.sheetComponent)
                view.sheetComponent = Qt.createComponent("BottomSheet.qml");
            view.sheetComponent.createObject(view, {
                    "handle": handle
                }).open();
        }

        target: SheetHost
    }
}

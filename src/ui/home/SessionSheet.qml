import QtQuick
import Tovira

// A connection result sheet: the connection's details for a live record, the
// ended session's summary otherwise.
Item {
    id: sheet

    required property HomeActions actions

    signal closeRequested

    function close() {
        closeRequested();
    }

    objectName: sheetModel.live ? "connectedSheet" : "disconnectedSheet"
    implicitHeight: body.item ? body.item.implicitHeight + 18 + 16 : 0

    SessionSheetModel {
        id: sheetModel

        actions: sheet.actions
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 18
        anchors.bottomMargin: 16
        contentHeight: body.item ? body.item.implicitHeight : 0
        // Only a sheet too tall for the window scrolls; otherwise drags on it
        // reach the sheet, which a drag down closes.
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: body

            width: parent.width
            sourceComponent: sheetModel.live ? connected : ended
        }
    }

    Component {
        id: connected

        ConnectedSheet {
            model: sheetModel
            onCloseTapped: sheet.close()
        }
    }

    Component {
        id: ended

        DisconnectedSheet {
            model: sheetModel
            onCloseTapped: sheet.close()
            onReconnectTapped: HomeHandlers.reconnectFromSheet(sheet)
        }
    }
}

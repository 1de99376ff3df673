import QtQuick
import QtQuick.Controls
import Tovira

// A centred modal dialog in the program's look. Only a `dismissable` dialog
// closes by Escape, the back request or a tap outside.
Popup {
    id: frame

    property bool dismissable: true
    default property alias body: column.data

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 22
    closePolicy: dismissable ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    width: Math.min(parent ? parent.width - 48 : 360, 400)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    Overlay.modal: Rectangle {
        color: "#99000000"
    }

    background: RoundedBox {
        color: "#141B2E"
        radius: 22
        borderWidth: 1
        borderColor: "#14FFFFFF"
    }

    contentItem: Column {
        id: column

        spacing: 14
    }
}

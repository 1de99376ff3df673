import QtQuick
import QtQuick.Controls
import Tovira

// The window's toast: one message at a time near the bottom edge, clipped to
// its box. It draws only while a message is up or fading. The root window
// builds it for the first message, which fades in like every later one.
Item {
    id: host

    // Set once built: the first message's opacity is a change, not a start value.
    property bool built: false

    // Above the sheets and dialogs, which live in the window's overlay.
    parent: Overlay.overlay
    anchors.fill: parent
    z: 1000
    Component.onCompleted: built = true

    // The top edge of the highest sheet standing on the window's bottom edge
    // (the window's height when none is open): the toast keeps above it so
    // that it never covers the sheet's own buttons.
    readonly property real sheetTop: {
        let top = height;
        const items = parent ? parent.children : [];
        for (let i = 0; i < items.length; ++i) {
            const panel = items[i];
            if (panel !== host && panel.visible && panel.y > 0 && Math.abs(panel.y + panel.height - height) < 1)
                top = Math.min(top, panel.y);
        }
        return top;
    }

    Rectangle {
        id: toast

        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(40, host.height - host.sheetTop + 12)
        width: Math.min(message.implicitWidth + 40, host.width - 48, 560)
        height: message.height + 24
        radius: 14
        color: Theme.toastBackground
        border.width: 1
        border.color: "#14FFFFFF"
        clip: true
        opacity: host.built && ToastCenter.shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 160
            }
        }

        AppText {
            id: message

            objectName: "toastText"
            anchors.centerIn: parent
            width: toast.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            text: ToastCenter.text
            size: Theme.toastFontSize
            weight: 500
            color: Theme.toastText
        }
    }
}

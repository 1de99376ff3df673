import QtQuick
import QtQuick.Controls
import Tovira

// A modal bottom sheet around one content view: sized by the content up to
// its height cap, rounded top corners, closed by Escape, a tap outside, a drag
// down, the handle's close() or the content's `closeRequested`.
Popup {
    id: sheet

    required property SheetHandle handle
    property Item content: null
    // 0 below the window's edge, 1 fully up; the entrance and exit slide it.
    property real reveal: 1
    // How far a drag has pulled the sheet down.
    property real dragOffset: 0

    parent: Overlay.overlay
    modal: true
    focus: true
    dim: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width : 0, 640)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height * reveal + dragOffset : 0
    height: Math.min(content ? content.implicitHeight : 0, (parent ? parent.height : 0) * handle.maxHeightRatio)
    onClosed: {
        handle.markClosed();
        sheet.destroy();
    }
    Component.onCompleted: {
        const component = handle.component ? handle.component : Qt.createComponent(handle.source);
        if (component.status !== Component.Ready) {
            console.warn("Sheet content failed to load:", component.errorString());
            handle.release();
            return;
        }
        content = component.createObject(holder, handle.properties);
        content.width = Qt.binding(() => holder.width);
        if (content.closeRequested)
            content.closeRequested.connect(sheet.close);
    }
    Component.onDestruction: {
        if (handle)
            handle.release();
    }

    Connections {
        function onCloseRequested() {
            sheet.close();
        }

        target: sheet.handle
    }

    NumberAnimation {
        id: settleBack

        target: sheet
        property: "dragOffset"
        to: 0
        duration: 180
        easing.type: Easing.OutCubic
    }

    Overlay.modal: Rectangle {
        color: "#99000000"
    }

    enter: Transition {
        NumberAnimation {
            property: "reveal"
            from: 0
            to: 1
            duration: 240
            easing.type: Easing.OutCubic
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "reveal"
            to: 0
            duration: 180
            easing.type: Easing.InCubic
        }
    }

    background: RoundedBox {
        color: "#141B2E"
        topLeftRadius: sheet.handle.radius
        topRightRadius: sheet.handle.radius
        bottomLeftRadius: 0
        bottomRightRadius: 0
        borderWidth: 1
        borderColor: sheet.handle.borderColor

        // Takes every press on the sheet that its controls leave, so that
        // none reaches the page beneath, even while the sheet slides. A drag
        // that starts there pulls the sheet down; far or fast enough, it closes.
        MouseArea {
            objectName: "passivePointer"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true

            DragHandler {
                target: null
                xAxis.enabled: false
                onTranslationChanged: {
                    if (active)
                        sheet.dragOffset = Math.max(0, translation.y);
                }
                onActiveChanged: {
                    if (active) {
                        settleBack.stop();
                        return;
                    }
                    if (sheet.dragOffset > sheet.height * 0.3 || centroid.velocity.y > 900) {
                        sheet.close();
                    } else {
                        settleBack.restart();
                    }
                }
            }
        }
    }

    contentItem: Item {
        id: holder

        objectName: "sheetContent"
        clip: true
    }
}

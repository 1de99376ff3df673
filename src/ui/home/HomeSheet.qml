import QtQuick
import Tovira

// The home page's draggable sheet: 0.4 of the page high at rest, dragged
// between 0.18 and 0.92 and settling on the nearest of 0.18, 0.4 and 0.92.
// SheetMotion decides where a drag goes (the sheet first, then the content,
// and below the smallest size the pull that refreshes the account); the
// wheel scrolls the content at any height.
Item {
    id: host

    default property alias content: column.data
    readonly property real contentWidth: width - 40
    readonly property alias extent: motion.extent
    readonly property bool refreshing: AppState.accountLoading && pulled

    property bool pulled: false

    // A control that takes the keyboard focus is scrolled into sight.
    Window.onActiveFocusItemChanged: motion.reveal(Window.activeFocusItem, column, 10)

    function settle() {
        settleAnimation.to = motion.settleTarget();
        settleAnimation.restart();
    }

    SheetMotion {
        id: motion

        pageHeight: host.height
        contentHeight: 10 + column.implicitHeight + 24
    }

    NumberAnimation {
        id: settleAnimation

        target: motion
        property: "extent"
        duration: 220
        easing.type: Easing.OutCubic
    }

    // The content keeps moving a little after a quick flick at full height.
    NumberAnimation {
        id: coastAnimation

        target: motion
        property: "contentY"
        duration: 400
        easing.type: Easing.OutCubic
    }

    RoundedBox {
        id: sheet

        objectName: "homeSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: motion.extent * host.height
        color: "#0B1020"
        topLeftRadius: 26
        topRightRadius: 26
        shadowColor: "#66000000"
        shadowBlur: 18
        shadowOffsetY: -4

        DragHandler {
            id: drag

            property real lastY: 0

            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (active) {
                    settleAnimation.stop();
                    coastAnimation.stop();
                    // The distance before the drag was recognised counts too.
                    lastY = 0;
                    motion.begin();
                    return;
                }
                const velocity = centroid.velocity.y;
                if (motion.end()) {
                    host.pulled = true;
                    HomeHandlers.refreshAccount();
                }
                if (motion.extent >= motion.maxExtent && Math.abs(velocity) > 200) {
                    coastAnimation.to = Math.max(0, Math.min(motion.maxContentY(), motion.contentY - velocity * 0.3));
                    coastAnimation.restart();
                }
                host.settle();
            }
            onTranslationChanged: {
                if (!active)
                    return;
                motion.move(translation.y - lastY);
                lastY = translation.y;
            }
        }

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                coastAnimation.stop();
                const pixels = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 60;
                motion.wheel(-pixels);
            }
        }

        Item {
            id: viewport

            objectName: "homeSheetViewport"
            anchors.fill: parent
            clip: true

            // The refresh spinner, lowered with the pull.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.min(Math.max(motion.pull, host.refreshing ? 50 : 0), 70) - 36
                width: 34
                height: 34
                radius: 17
                color: "#141B2E"
                visible: host.refreshing || motion.pull > 20

                Spinner {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    color: "#4C8DFF"
                    strokeWidth: 2.5
                    running: parent.visible
                }
            }

            Column {
                id: column

                objectName: "homeSheetColumn"
                x: 20
                y: 10 - motion.contentY + Math.min(motion.pull, 70) * 0.5
                width: viewport.width - 40
                spacing: 12

                // The drag handle.
                Item {
                    width: parent.width
                    height: 4 + 2

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 40
                        height: 4
                        radius: 2
                        color: "#33FFFFFF"
                    }
                }
            }
        }
    }

    Connections {
        target: AppState

        function onChanged() {
            if (!AppState.accountLoading)
                host.pulled = false;
        }
    }
}

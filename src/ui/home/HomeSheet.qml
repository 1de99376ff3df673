import QtQuick
import Tovira

// The home page's draggable sheet: 0.4 of the page high at rest, dragged
// between 0.18 and 0.92 and settling on the nearest of 0.18, 0.4 and 0.92.
// Drags move the sheet first; once it is fully up the list scrolls. Pulling
// the list down at its top refreshes the account.
Item {
    id: host

    default property alias content: column.data
    readonly property real contentWidth: width - 40
    property real extent: 0.4
    readonly property var snaps: [0.18, 0.4, 0.92]
    readonly property bool refreshing: AppState.accountLoading && pulled

    property bool pulled: false

    function settle() {
        let best = snaps[0];
        for (const size of snaps) {
            if (Math.abs(size - extent) < Math.abs(best - extent))
                best = size;
        }
        settleAnimation.to = best;
        settleAnimation.restart();
    }

    NumberAnimation {
        id: settleAnimation

        target: host
        property: "extent"
        duration: 220
        easing.type: Easing.OutCubic
    }

    RoundedBox {
        id: sheet

        objectName: "homeSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: host.extent * host.height
        color: "#0B1020"
        topLeftRadius: 26
        topRightRadius: 26
        shadowColor: "#66000000"
        shadowBlur: 18
        shadowOffsetY: -4

        DragHandler {
            id: drag

            property real startExtent: 0

            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            // Fully up, the list takes the drags except on the handle strip.
            enabled: host.extent < 0.92 || list.atYBeginning
            onActiveChanged: {
                if (active) {
                    settleAnimation.stop();
                    startExtent = host.extent;
                } else {
                    host.settle();
                }
            }
            onTranslationChanged: {
                if (!active)
                    return;
                const next = startExtent - translation.y / host.height;
                host.extent = Math.max(0.18, Math.min(0.92, next));
            }
        }

        Flickable {
            id: list

            anchors.fill: parent
            anchors.topMargin: 10
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 24
            interactive: host.extent >= 0.92
            boundsBehavior: Flickable.DragOverBounds
            onDraggingChanged: {
                if (!dragging && contentY < -60) {
                    host.pulled = true;
                    HomeHandlers.refreshAccount();
                }
            }

            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                y: -34
                width: 22
                height: 22
                color: "#4C8DFF"
                strokeWidth: 2.5
                running: visible
                visible: host.refreshing || list.contentY < -20
            }

            Column {
                id: column

                x: 20
                width: list.width - 40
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

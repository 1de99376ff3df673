import QtQuick
import Tovira

// The page's one scrolling list: the controls above, the region groups as
// rows, the help, empty state and locked nodes below; pull down to refresh.
ListView {
    id: list

    required property NodesPageState pageState
    readonly property real contentWidthInner: width - leftMargin - rightMargin
    readonly property real pullDistance: Math.max(0, -(contentY - originY) - topMargin)

    objectName: "nodeList"
    leftMargin: 20
    rightMargin: 20
    topMargin: 16
    bottomMargin: 24
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    reuseItems: true
    model: pageState.nodes

    header: NodesListHeader {
        width: list.contentWidthInner
        pageState: list.pageState
    }

    delegate: NodeListDelegate {
        width: list.contentWidthInner
        pageState: list.pageState
        listView: list
    }

    footer: NodesListFooter {
        width: list.contentWidthInner
        pageState: list.pageState
    }

    // The Tab order of the content's children is their order: a row goes
    // after the one above it (or the header) and before the one below it
    // (or the footer, while no row below is made).
    function placeInTabOrder(row, index) {
        TabOrder.placeAfter(row, index > 0 ? itemAtIndex(index - 1) : headerItem);
        const below = itemAtIndex(index + 1);
        TabOrder.placeAfter(below ? below : footerItem, row);
    }

    // Until the user scrolls, the list stays at its top while the header and
    // the rows above the fold take their final heights (a ListView keeps its
    // place by the first row otherwise and opens scrolled past the header).
    property bool pinnedToTop: true

    function keepTop() {
        if (pinnedToTop && !moving)
            contentY = originY - topMargin;
    }

    onOriginYChanged: keepTop()
    onContentHeightChanged: keepTop()
    onHeightChanged: keepTop()
    onMovementStarted: pinnedToTop = false
    onMovementEnded: pinnedToTop = contentY <= originY - topMargin + 0.5
    Component.onCompleted: keepTop()

    onDragEnded: {
        if (pullDistance > 72 && !pageState.refreshing)
            pageState.refresh();
    }

    PullRefreshIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(list.pullDistance, 72) - height + 8
        visible: list.pullDistance > 4 || list.pageState.refreshing
        refreshing: list.pageState.refreshing
        progress: Math.min(1, list.pullDistance / 72)
    }
}

import QtQuick
import Tovira

// A row of the list: a region header or a node, on its slice of the card that
// holds all groups.
Item {
    id: delegate

    required property NodesPageState pageState
    // The list that made the row; its Tab order is kept there.
    required property ListView listView
    required property int index
    required property string kind
    required property string region
    required property string regionText
    required property bool cardTop
    required property bool cardBottom
    required property int count
    required property string countText
    required property bool collapsed
    required property bool firstHeader
    required property string name
    required property string displayName
    required property var country
    required property bool current
    required property bool favorite
    required property bool recommended
    required property bool free
    required property bool mainlandRoute
    required property var services
    required property var latency
    required property var load

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    // Tab follows the list's order, whatever order the rows were made or
    // reused in.
    function placeInTabOrder() {
        delegate.listView.placeInTabOrder(delegate, delegate.index);
    }

    Component.onCompleted: placeInTabOrder()
    onIndexChanged: placeInTabOrder()
    ListView.onReused: placeInTabOrder()

    NodeCardSlice {
        anchors.fill: parent
        cardTop: delegate.cardTop
        cardBottom: delegate.cardBottom
    }

    Loader {
        id: loader

        width: delegate.width
        sourceComponent: delegate.kind === "header" ? headerComponent : rowComponent
    }

    Component {
        id: headerComponent

        RegionGroupHeader {
            objectName: "regionHeader_" + delegate.region
            region: delegate.region
            regionText: delegate.regionText
            countText: delegate.countText
            collapsed: delegate.collapsed
            isFirst: delegate.firstHeader
            connectEnabled: !delegate.pageState.pingingAll
            onToggle: delegate.pageState.toggleRegion(delegate.region)
            onConnectFastest: delegate.pageState.connectFastest(delegate.region)
        }
    }

    Component {
        id: rowComponent

        NodeRow {
            objectName: "nodeRow_" + delegate.name
            name: delegate.name
            displayName: delegate.displayName
            country: delegate.country
            current: delegate.current
            favorite: delegate.favorite
            recommended: delegate.recommended
            free: delegate.free
            mainlandRoute: delegate.mainlandRoute
            services: delegate.services
            latency: delegate.latency
            load: delegate.load
            onSelect: delegate.pageState.selectNode(delegate.name)
            onToggleFavorite: delegate.pageState.toggleFavorite(delegate.name)
            onLongPressed: delegate.pageState.toggleFavoriteWithToast(delegate.name)
        }
    }
}

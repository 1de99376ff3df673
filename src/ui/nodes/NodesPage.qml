import QtQuick
import Tovira

// Main tab 1: the user's nodes by region with search, filters, smart connect,
// the latency test, favourites and the locked nodes below the list.
Item {
    id: page

    property bool wide: false
    readonly property NodesPageState pageState: nodesState

    NodesPageState {
        id: nodesState

        // A hidden page holds its rows: nothing on it redraws.
        live: page.visible
    }

    // In the wide layout the shell lays the backdrop under the page.
    SilkBackground {
        anchors.fill: parent
        visible: !page.wide
        overlayOpacity: 0.1
    }

    NodeListView {
        anchors.fill: parent
        pageState: nodesState
    }
}

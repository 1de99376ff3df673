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

        onToast: message => Kit.showToast(message)
    }

    NodeListView {
        anchors.fill: parent
        pageState: nodesState
    }
}

import QtQuick
import Tovira

// Everything above the region groups.
Column {
    id: header

    required property NodesPageState pageState

    NodesTitleRow {
        width: header.width
        pageState: header.pageState
    }
    Item {
        width: 1
        height: 14
    }
    NodeSearchField {
        width: header.width
        pageState: header.pageState
    }
    Item {
        width: 1
        height: 14
    }
    NodeFilterBar {
        width: header.width
        keys: header.pageState.filterKeys
        selected: header.pageState.filter
        onSelect: key => header.pageState.filter = key
    }
    Item {
        width: 1
        height: 16
    }
    Column {
        width: header.width
        visible: header.pageState.hasNodes

        SmartConnectCard {
            width: header.width
            pageState: header.pageState
        }
        Item {
            width: 1
            height: 14
        }
        NodeCountRow {
            width: header.width
            pageState: header.pageState
        }
        Item {
            width: 1
            height: 8
        }
    }
}

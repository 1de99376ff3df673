import QtQuick
import Tovira

// Below the region groups: the no-match text, the timeout help, the empty
// state and the locked nodes.
Column {
    id: footer

    required property NodesPageState pageState

    AppText {
        objectName: "noMatchText"
        width: footer.width
        visible: footer.pageState.noMatchText.length > 0
        topPadding: 28
        bottomPadding: 28
        text: footer.pageState.noMatchText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        lineHeight: size * 1.6
        color: "#94A0BD"
    }
    Item {
        width: 1
        height: 10
        visible: footer.pageState.hasNodes
    }
    TimeoutHelp {
        objectName: "timeoutHelp"
        width: footer.width
        visible: footer.pageState.hasNodes
        anyTimeout: footer.pageState.anyTimeout
        markup: footer.pageState.timeoutHelpMarkup
        onTapped: footer.pageState.openSupport()
    }
    NodesEmptyState {
        width: footer.width
        visible: footer.pageState.showEmptyState
        pageState: footer.pageState
    }
    Column {
        width: footer.width
        visible: footer.pageState.showLocked

        Item {
            width: 1
            height: 18
        }
        LockedGroups {
            width: footer.width
            pageState: footer.pageState
        }
        Item {
            width: 1
            height: 8
        }
        LockedNodesCard {
            width: footer.width
            model: footer.pageState.lockedNodes
        }
    }
}

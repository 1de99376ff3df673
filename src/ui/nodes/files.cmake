target_sources(tovira_core PRIVATE
    ui/nodes/LockedNodeListModel.cpp ui/nodes/LockedNodeListModel.h
    ui/nodes/NodeListModel.cpp ui/nodes/NodeListModel.h
    ui/nodes/NodeSearch.cpp ui/nodes/NodeSearch.h
    ui/nodes/NodesPageState.cpp ui/nodes/NodesPageState.h
    ui/nodes/UnlockOptions.cpp ui/nodes/UnlockOptions.h
    ui/nodes/UnlockSheetState.cpp ui/nodes/UnlockSheetState.h
)
list(APPEND TOVIRA_QML_FILES
    ui/nodes/LockedGroups.qml
    ui/nodes/LockedNodeRow.qml
    ui/nodes/LockedNodesCard.qml
    ui/nodes/NodeCardSlice.qml
    ui/nodes/NodeCountRow.qml
    ui/nodes/NodeFilterBar.qml
    ui/nodes/NodeFilterChip.qml
    ui/nodes/NodeListDelegate.qml
    ui/nodes/NodeListView.qml
    ui/nodes/NodeRow.qml
    ui/nodes/NodeSearchField.qml
    ui/nodes/NodesEmptyState.qml
    ui/nodes/NodesListFooter.qml
    ui/nodes/NodesListHeader.qml
    ui/nodes/NodesPage.qml
    ui/nodes/NodesTitleRow.qml
    ui/nodes/PullRefreshIndicator.qml
    ui/nodes/RegionGroupHeader.qml
    ui/nodes/SmartConnectCard.qml
    ui/nodes/TierPill.qml
    ui/nodes/TimeoutHelp.qml
    ui/nodes/UnlockActionButton.qml
    ui/nodes/UnlockOptionTile.qml
    ui/nodes/UnlockSheet.qml
    ui/nodes/UnlockSheetHeader.qml
)

target_sources(tovira_core PRIVATE
    ui/nodes/KeyedRowModel.h
    ui/nodes/LockedNodeListModel.cpp ui/nodes/LockedNodeListModel.h
    ui/nodes/NodeListModel.cpp ui/nodes/NodeListModel.h
    ui/nodes/NodeSearch.cpp ui/nodes/NodeSearch.h
    ui/nodes/NodesPageState.cpp ui/nodes/NodesPageState.h
    ui/nodes/TierStyle.cpp ui/nodes/TierStyle.h
    ui/nodes/UnlockOptions.cpp ui/nodes/UnlockOptions.h
    ui/nodes/UnlockSheetState.cpp ui/nodes/UnlockSheetState.h
)
list(APPEND TOVIRA_QML_FILES
    ui/nodes/NodesPage.qml
    ui/nodes/UnlockSheet.qml
)

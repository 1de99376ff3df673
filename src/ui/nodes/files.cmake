list(APPEND TOVIRA_QML_FILES
    ui/nodes/NodesPage.qml
    ui/nodes/UnlockSheet.qml
)

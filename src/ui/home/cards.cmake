list(APPEND TOVIRA_QML_FILES
    ui/home/CommonNodesCard.qml
    ui/home/CurrentNodeCard.qml
    ui/home/MyPlanCard.qml
    ui/home/OverviewPage.qml
    ui/home/SessionStatsRow.qml
    ui/home/TrafficCard.qml
)

list(APPEND TOVIRA_QML_FILES
    ui/rewards/RewardsPage.qml
)

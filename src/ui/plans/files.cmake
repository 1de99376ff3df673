list(APPEND TOVIRA_QML_FILES
    ui/plans/PlansPage.qml
)

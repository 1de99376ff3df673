list(APPEND TOVIRA_QML_FILES
    ui/settings/SettingsPage.qml
)

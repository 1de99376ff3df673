# The profile and settings pages, the update dialog and the support sheet.
target_sources(tovira_core PRIVATE
    ui/settings/BackupPanelAddress.cpp ui/settings/BackupPanelAddress.h
    ui/settings/ModuleFiles.cpp ui/settings/ModuleFiles.h
    ui/settings/ProfilePageModel.cpp ui/settings/ProfilePageModel.h
    ui/settings/ProfileView.cpp ui/settings/ProfileView.h
    ui/settings/SettingsPageModel.cpp ui/settings/SettingsPageModel.h
    ui/settings/SupportActions.cpp ui/settings/SupportActions.h
    ui/settings/UpdateDialogHost.cpp ui/settings/UpdateDialogHost.h
    ui/settings/UpdateDialogModel.cpp ui/settings/UpdateDialogModel.h
)
list(APPEND TOVIRA_QML_FILES
    ui/settings/SettingsPage.qml
)

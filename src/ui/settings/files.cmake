# The profile and settings pages, the update dialog and the support sheet.
target_sources(tovira_core PRIVATE
    ui/settings/BackupPanelAddress.cpp ui/settings/BackupPanelAddress.h
    ui/settings/ProfilePageModel.cpp ui/settings/ProfilePageModel.h
    ui/settings/ProfileView.cpp ui/settings/ProfileView.h
    ui/settings/SettingsPageModel.cpp ui/settings/SettingsPageModel.h
    ui/settings/SupportActions.cpp ui/settings/SupportActions.h
    ui/settings/UpdateDialogHost.cpp ui/settings/UpdateDialogHost.h
    ui/settings/UpdateDialogModel.cpp ui/settings/UpdateDialogModel.h
)
list(APPEND TOVIRA_QML_FILES
    ui/settings/AboutDialog.qml
    ui/settings/BackupPanelDialog.qml
    ui/settings/DialogButton.qml
    ui/settings/DialogButtonRow.qml
    ui/settings/DialogFrame.qml
    ui/settings/LanguageRow.qml
    ui/settings/LanguageSheet.qml
    ui/settings/LogoutConfirmDialog.qml
    ui/settings/PageTitleBar.qml
    ui/settings/ProfileAccountCard.qml
    ui/settings/ProfileBody.qml
    ui/settings/ProfileMenuGroup.qml
    ui/settings/ProfileStatTile.qml
    ui/settings/PushedPage.qml
    ui/settings/SettingsCard.qml
    ui/settings/SettingsGroups.qml
    ui/settings/SettingsPage.qml
    ui/settings/SettingsRow.qml
    ui/settings/SettingsSectionHeader.qml
    ui/settings/SettingsSwitch.qml
    ui/settings/SignOutButton.qml
    ui/settings/SupportLinkBox.qml
    ui/settings/SupportSheet.qml
    ui/settings/UpdateDialog.qml
    ui/settings/UpdateDialogView.qml
)

list(APPEND TOVIRA_QML_FILES
    ui/account/ProfilePage.qml
    ui/account/SignInPage.qml
)

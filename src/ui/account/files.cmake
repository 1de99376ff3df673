target_sources(tovira_core PRIVATE
    ui/account/SignInRules.cpp ui/account/SignInRules.h
    ui/account/SignInViewModel.cpp ui/account/SignInViewModel.h
    ui/account/SpamHintMotion.cpp ui/account/SpamHintMotion.h
)
list(APPEND TOVIRA_QML_FILES
    ui/account/AuthField.qml
    ui/account/ProfilePage.qml
    ui/account/SignInPage.qml
    ui/account/SpamFolderHint.qml
    ui/account/TextLink.qml
)

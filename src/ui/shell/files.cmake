# The main window's shell, its bars and page stack.
target_sources(tovira_core PRIVATE
    ui/shell/MainShellState.cpp ui/shell/MainShellState.h
    ui/shell/ShellRoutes.cpp ui/shell/ShellRoutes.h
    ui/shell/SideBarAccount.cpp ui/shell/SideBarAccount.h
)
list(APPEND TOVIRA_QML_FILES
    ui/shell/BottomTabBar.qml
    ui/shell/BottomTabItem.qml
    ui/shell/ConstrainedPage.qml
    ui/shell/HomeTabSlot.qml
    ui/shell/MainShell.qml
    ui/shell/ChromeSlot.qml
    ui/shell/NarrowLayout.qml
    ui/shell/NodesTab.qml
    ui/shell/PageStack.qml
    ui/shell/PlansTab.qml
    ui/shell/ProfileTab.qml
    ui/shell/RewardsTab.qml
    ui/shell/SideBar.qml
    ui/shell/SideBarAccountCard.qml
    ui/shell/SideBarItem.qml
    ui/shell/WideLayout.qml
)

# The main window's shell, its bars and page stack.
target_sources(tovira_core PRIVATE
    ui/shell/MainShellState.cpp ui/shell/MainShellState.h
    ui/shell/ShellRoutes.cpp ui/shell/ShellRoutes.h
    ui/shell/SideBarAccount.cpp ui/shell/SideBarAccount.h
)

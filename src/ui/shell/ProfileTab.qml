import QtQuick
import Tovira

// The shell's profile tab.
ConstrainedPage {
    id: tab

    required property MainShell shell

    shellState: tab.shell.shellState
    constrained: tab.shell.wide

    ProfilePage {
        objectName: "profilePage"
    }
}

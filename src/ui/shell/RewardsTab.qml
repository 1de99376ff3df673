import QtQuick
import Tovira

// The shell's rewards tab.
ConstrainedPage {
    id: tab

    required property MainShell shell

    shellState: tab.shell.shellState
    constrained: tab.shell.wide

    RewardsPage {
        objectName: "rewardsPage"
    }
}

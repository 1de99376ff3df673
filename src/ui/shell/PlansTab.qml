import QtQuick
import Tovira

// The shell's plans tab.
ConstrainedPage {
    id: tab

    required property MainShell shell

    shellState: tab.shell.shellState
    constrained: tab.shell.wide

    PlansPage {
        objectName: "plansPage"
    }
}

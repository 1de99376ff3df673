import QtQuick
import Tovira

// The shell's nodes tab: the nodes page, over the silk backdrop when wide.
Item {
    id: tab

    required property MainShell shell

    SilkBackground {
        anchors.fill: parent
        visible: tab.shell.wide
        overlayOpacity: 0.1
    }

    ConstrainedPage {
        anchors.fill: parent
        shellState: tab.shell.shellState
        constrained: tab.shell.wide

        NodesPage {
            objectName: "nodesPage"
            wide: tab.shell.wide
        }
    }
}

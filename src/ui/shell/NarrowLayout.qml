import QtQuick
import Tovira

// The narrow layout's chrome: the bottom tab bar under the shell's pages.
Item {
    id: layout

    required property MainShellState shellState

    objectName: "narrowLayout"
    implicitHeight: tabBar.implicitHeight

    BottomTabBar {
        id: tabBar

        anchors.fill: parent
        index: AppState.mainTab
        onSelect: tab => layout.shellState.selectTabFromBar(tab)
    }
}

import QtQuick
import Tovira

// The wide layout's chrome: the side bar beside the shell's pages.
Item {
    id: layout

    required property MainShellState shellState

    objectName: "wideLayout"
    implicitWidth: sideBar.implicitWidth

    SideBar {
        id: sideBar

        anchors.fill: parent
        index: AppState.mainTab
        onSelect: tab => layout.shellState.selectTabFromSideBar(tab)
    }
}

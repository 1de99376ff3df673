import QtQuick
import Tovira

// The window's content after sign-in: the five main pages, kept alive, with a
// side bar when the window is wide and a bottom tab bar when it is narrow.
Item {
    id: shell

    // The whole window's width chooses the layout, not the space given here.
    readonly property bool wide: mainShellState.isDesktopWidth(Window.width > 0 ? Window.width : width)

    objectName: "mainShell"
    Component.onCompleted: mainShellState.initMainShellState()

    MainShellState {
        id: mainShellState
    }

    Loader {
        anchors.fill: parent
        sourceComponent: shell.wide ? wideLayout : narrowLayout
    }

    Component {
        id: wideLayout

        WideLayout {
            shellState: mainShellState
        }
    }

    Component {
        id: narrowLayout

        NarrowLayout {
            shellState: mainShellState
        }
    }
}

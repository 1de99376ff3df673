import QtQuick
import Tovira

// The window's content after sign-in: the five main pages with a side bar
// when the window is wide and a bottom tab bar when it is narrow.
//
// How a page outlives a resize across 900 px: the shell owns one page stack
// for both layouts, and only the chrome beside or under it (side bar or tab
// bar) is swapped. Each tab's page is built the first time its tab is shown
// and then kept for the shell's life, whatever the width; the pages follow the
// width (`wide`) through bindings instead of being rebuilt for it. So the
// plans page's choice, a purchase and its dialog, the profile's pushed page
// and an open sheet all live as long as the shell. Tab 0 is the one tab whose
// page kind differs by layout (home page narrow, overview page wide); see
// HomeTabSlot for how it hands over.
Item {
    id: shell

    // The whole window's width chooses the layout, not the space given here.
    readonly property bool wide: mainShellState.isDesktopWidth(Window.width > 0 ? Window.width : width)

    readonly property MainShellState shellState: mainShellState

    objectName: "mainShell"
    Component.onCompleted: mainShellState.initMainShellState()

    MainShellState {
        id: mainShellState
    }

    // Tab 0's connection result sheets: they follow the sessions from the
    // shell's start, whether or not the tab's page has been built, and stay
    // open across a resize; the layout chooses the page's rules.
    HomeActions {
        id: resultSheets

        objectName: "resultSheets"
        overview: shell.wide
    }

    HomeSheets {
        actions: resultSheets
    }

    // The chrome by file, like the pages. The side bar, left of the pages,
    // comes before them in the Tab order, and the tab bar, under them, after.
    ChromeSlot {
        id: sideChrome

        width: item ? item.implicitWidth : 0
        height: shell.height
        file: Qt.resolvedUrl("WideLayout.qml")
        shown: shell.wide
        shellState: mainShellState
    }

    // The tabs' pages by file: each file is read the first time its tab is
    // shown, so a start on one tab reads none of the other pages.
    PageStack {
        objectName: "pageStack"
        anchors.left: shell.wide ? sideChrome.right : shell.left
        anchors.right: shell.right
        anchors.top: shell.top
        anchors.bottom: shell.wide ? shell.bottom : bottomChrome.top
        index: AppState.mainTab
        shell: shell
        pages: [Qt.resolvedUrl("HomeTabSlot.qml"), Qt.resolvedUrl("NodesTab.qml"), Qt.resolvedUrl("PlansTab.qml"), Qt.resolvedUrl("RewardsTab.qml"), Qt.resolvedUrl("ProfileTab.qml")]
    }

    ChromeSlot {
        id: bottomChrome

        // Drawn beneath the pages, as the side bar is.
        z: -1
        y: shell.height - height
        width: shell.width
        height: item ? item.implicitHeight : 0
        file: Qt.resolvedUrl("NarrowLayout.qml")
        shown: !shell.wide
        shellState: mainShellState
    }
}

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

    // The chrome by file, like the pages: a start in one layout does not read
    // the other layout's files.
    Loader {
        id: chrome

        y: shell.wide ? 0 : shell.height - height
        width: shell.wide ? (item ? item.implicitWidth : 0) : shell.width
        height: shell.wide ? shell.height : (item ? item.implicitHeight : 0)
        Component.onCompleted: showChrome()

        function showChrome() {
            setSource(Qt.resolvedUrl(shell.wide ? "WideLayout.qml" : "NarrowLayout.qml"), {
                    "shellState": mainShellState
                });
        }

        Connections {
            target: shell

            function onWideChanged() {
                chrome.showChrome();
            }
        }
    }

    // The tabs' pages by file: each file is read the first time its tab is
    // shown, so a start on one tab reads none of the other pages.
    PageStack {
        objectName: "pageStack"
        anchors.left: shell.wide ? chrome.right : shell.left
        anchors.right: shell.right
        anchors.top: shell.top
        anchors.bottom: shell.wide ? shell.bottom : chrome.top
        index: AppState.mainTab
        shell: shell
        pages: [Qt.resolvedUrl("HomeTabSlot.qml"), Qt.resolvedUrl("NodesTab.qml"), Qt.resolvedUrl("PlansTab.qml"), Qt.resolvedUrl("RewardsTab.qml"), Qt.resolvedUrl("ProfileTab.qml")]
    }
}

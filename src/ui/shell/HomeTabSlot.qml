import QtQuick
import Tovira

// Tab 0 of the shell: the home page in the narrow layout, the overview page in
// the wide one. Only the page of the current layout is kept; crossing 900 px
// closes the sheets the old page opened (its pickers) and drops that page once
// they have gone, so no open sheet ever calls into a page that no longer
// exists. The connection result sheets are the shell's and stay open.
Item {
    id: slot

    required property MainShell shell
    readonly property bool wide: shell.wide
    // The page of the other layout still has sheets open.
    property bool homeHeld: false
    property bool overviewHeld: false

    function updateHeld() {
        homeHeld = SheetHost.hasSheetsOf(home.item);
        overviewHeld = SheetHost.hasSheetsOf(overview.item);
    }

    onWideChanged: SheetHost.closeSheetsOf(wide ? home.item : overview.item)

    Connections {
        target: SheetHost

        function onOpenCountChanged() {
            slot.updateHeld();
        }
    }

    Loader {
        id: home

        anchors.fill: parent
        visible: !slot.wide
        active: !slot.wide || slot.homeHeld

        // By file: the layout not shown does not read its page.
        source: active ? "../home/HomePage.qml" : ""
    }

    Loader {
        id: overview

        anchors.fill: parent
        visible: slot.wide
        active: slot.wide || slot.overviewHeld

        source: active ? "../home/OverviewPage.qml" : ""
    }
}

import QtQuick
import Tovira

// The narrow layout's tab 0: the globe filling the page, the status header over
// its top and the draggable sheet with the connect control and the cards.
Item {
    id: page

    objectName: "homePage"
    clip: true

    HomeActions {
        id: homeActions

        // The shell opens the result sheets (MainShell).
        resultSheets: false
    }

    // A hidden page holds its values: nothing on it redraws.
    HomeViewModel {
        id: homeModel

        live: page.visible
    }

    // The cards all pages share hold their values while no page is shown.
    HomeCardsViewer {
        shown: page.visible
    }

    HomeSheets {
        actions: homeActions
    }

    GlobeView {
        id: globe

        objectName: "homeGlobe"
        anchors.fill: parent
        places: homeActions.places
        userCode: homeModel.userCode
        userName: homeModel.userName
        nodeCode: homeModel.nodeCode
        nodeName: homeModel.nodeName
        connected: homeModel.connected
        connecting: homeModel.connecting
        topInset: 150
        bottomInset: 0.4 * page.height
        onPlaceTap: entry => homeActions.pickRegion(entry)
        onGroupTap: entries => homeActions.openRegionPicker(entries)
        KeyAction.onActivated: globe.activateKeyMarker()

        GlobeKeyRing {
        }
    }

    StatusGradient {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 190
        accent: homeModel.statusColor
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        y: 12
        spacing: 14

        HomeHeader {
            width: parent.width
        }

        StatusCard {
            width: parent.width
            model: homeModel
        }
    }

    HomeSheet {
        id: sheet

        anchors.fill: parent

        HomeSheetContent {
            width: sheet.contentWidth
            actions: homeActions
            model: homeModel
        }
    }
}

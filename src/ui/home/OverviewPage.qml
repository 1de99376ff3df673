import QtQuick
import Tovira

// The wide layout's tab 0: the globe card beside the live rates, the traffic,
// the speed test and the common nodes.
Item {
    id: page

    objectName: "overviewPage"

    HomeActions {
        id: homeActions

        overview: true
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

    RateHistory {
        id: rates

        live: page.visible
    }

    OverviewHeader {
        id: header

        x: 24
        y: 20
        width: page.width - 48
        routeMode: homeModel.routeMode
        onRouteModePicked: mode => HomeHandlers.pickRouteModeFromOverview(mode)
        onRefreshTapped: HomeHandlers.refreshAccount()
        onSupportTapped: HomeHandlers.showSupportSheet()
    }

    Item {
        id: body

        x: 24
        y: header.y + header.height + 16
        width: page.width - 48
        height: page.height - y - 20
        readonly property real leftWidth: (body.width - 16) * 11 / 20

        OverviewGlobeCard {
            width: body.leftWidth
            height: body.height
            actions: homeActions
            model: homeModel
        }

        Flickable {
            x: body.leftWidth + 16
            width: body.width - x
            height: body.height
            contentHeight: column.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column

                width: parent.width
                spacing: 14

                Row {
                    width: parent.width
                    spacing: 14

                    RateTile {
                        width: (column.width - 14) / 2
                        caption: qsTr("上传")
                        icon: "up"
                        tint: "#FF4C8DFF"
                        history: rates.up
                        connected: homeModel.connected
                        rate: homeModel.status.upRate
                    }

                    RateTile {
                        width: (column.width - 14) / 2
                        caption: qsTr("下载")
                        icon: "down"
                        tint: "#FF34E1C4"
                        history: rates.down
                        connected: homeModel.connected
                        rate: homeModel.status.downRate
                    }
                }

                TrafficCard {
                    width: column.width
                }

                SpeedTestCard {
                    width: column.width
                    connected: homeModel.connected
                }

                CommonNodesCard {
                    width: column.width
                    onNodeTap: name => homeActions.tapCommonNode(name)
                }

                AppCard {
                    objectName: "noticeCard"
                    width: column.width
                    visible: homeModel.showNotice
                    padding: 16
                    borderColor: "#55FF8A65"
                    tappable: true
                    onTapped: HomeHandlers.refreshAccount()

                    AppText {
                        width: column.width - 32
                        text: homeModel.noticeText
                        color: "#FFFFB199"
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Tovira

// The full speed-test page: gauge, phase bar, metric cards, where the test
// ran and the exit address. It owns its engine; leaving the page ends a test.
Item {
    id: page

    property bool autoRun: false

    // Asks the shell to leave the page (the back button).
    signal backRequested

    objectName: "speedTestPage"

    function goBack() {
        if (page.StackView.view)
            page.StackView.view.pop();
        else
            page.backRequested();
    }

    SpeedTestPageModel {
        id: pageModel

        autoRun: page.autoRun
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 8 + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Math.max(20, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 40, 560)

            SpeedTestHeader {
                width: parent.width
                onBack: page.goBack()
            }

            Item {
                width: 1
                height: 14
            }

            VpnRouteBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                connected: pageModel.vpnConnected
                text: pageModel.vpnText
            }

            Item {
                width: 1
                height: 6
            }

            SpeedGaugePanel {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 420)
                height: width / 1.08
                pageModel: pageModel
                onStart: pageModel.startPageSpeedTest()
            }

            SpeedPhaseBar {
                width: parent.width
                segments: pageModel.segments
            }

            Item {
                width: 1
                height: 18
            }

            SpeedMetricRow {
                width: parent.width
                pageModel: pageModel
            }

            Item {
                width: 1
                height: 16
            }

            SpeedRetestButton {
                width: parent.width
                shown: pageModel.finished
                onClicked: pageModel.startPageSpeedTest()
            }

            AppText {
                objectName: "speedTestError"
                width: parent.width
                topPadding: 10
                visible: pageModel.errorText !== ""
                text: pageModel.errorText
                size: 13
                color: "#FFB199"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Item {
                width: 1
                height: 18
            }

            SpeedInfoRow {
                objectName: "speedTestServerRow"
                width: parent.width
                icon: "server"
                label: qsTr("测速节点")
                value: pageModel.serverText
            }

            SpeedInfoRow {
                objectName: "speedTestAddressRow"
                width: parent.width
                visible: pageModel.clientAddress !== ""
                icon: "globe"
                label: qsTr("出口 IP")
                value: pageModel.clientAddress
            }

            Item {
                width: 1
                height: 8
            }

            SpeedSiteLink {
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: Kit.openExternalUrl(pageModel.siteAddress)
            }

            AppText {
                width: parent.width
                topPadding: 4
                text: qsTr("一次完整测速大约消耗 100–300 MB 流量")
                size: 12
                color: "#5A6785"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}

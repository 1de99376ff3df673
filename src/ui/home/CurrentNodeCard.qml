import QtQuick
import Tovira

// The selected node with its country, load and latency; a tap opens the nodes
// tab, the hint below switches to a quieter node.
AppCard {
    id: root

    property bool connected: false
    readonly property var view: cards.currentNode

    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    tappable: true
    onTapped: cards.openTab(MainTab.Nodes)

    // The one model all home cards share.
    readonly property QtObject cards: HomeCards

    Column {
        width: root.width - 32
        spacing: 12

        Row {
            id: row

            width: parent.width
            spacing: 14

            FlagTile {
                anchors.verticalCenter: parent.verticalCenter
                size: 42
                country: ({
                        "code": root.view.countryCode,
                        "name": root.view.countryName,
                        "region": root.view.region
                    })
            }

            Column {
                width: row.width - 42 - 14 - trailing.width - 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                AppText {
                    text: qsTr("当前节点")
                    size: 12
                    weight: 400
                    color: "#FF94A0BD"
                }

                AppText {
                    objectName: "currentNodeTitle"
                    width: parent.width
                    text: root.view.title
                    size: 16
                    weight: 500
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Item {
                    width: 1
                    height: 3
                    visible: root.view.hasLoad
                }

                LoadTrafficBadge {
                    visible: root.view.hasLoad
                    load: root.view.load
                }
            }

            Row {
                id: trailing

                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.connected
                    text: qsTr("切换")
                    size: 13
                    color: "#FF7FB0FF"
                }

                LatencyBadge {
                    objectName: "currentNodeLatency"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.connected
                    latency: root.view.latency
                    showIcon: true
                }

                IconView {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron"
                    size: 18
                    color: "#FF94A0BD"
                }
            }
        }

        CrowdedNodeHint {
            width: parent.width
            visible: root.view.suggestionName !== ""
            nodeTitle: root.view.suggestionTitle
            onTapped: cards.switchToSuggestion()
        }
    }
}

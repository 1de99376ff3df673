import QtQuick
import Tovira

// The selected node with its country, load and latency; a tap opens the nodes
// tab, the hint below switches to a quieter node.
AppCard {
    id: root

    property bool connected: false
    // Where the card shares its row with the connect button, the page puts
    // the crowded-node hint under both instead.
    property bool showsHint: true
    // Too narrow for the latency beside the name: the name takes the row up to
    // the chevron, over two lines when it needs them, and the latency and the
    // load share a line under the flag.
    readonly property bool compact: width < 360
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
        spacing: root.compact ? 10 : 12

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
                id: nameColumn

                width: row.width - 42 - 14 - trailing.width - 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                AppText {
                    // With only the chevron beside it, the caption may run
                    // on up to it.
                    width: parent.width + (root.compact ? row.spacing : 0)
                    text: qsTr("当前节点")
                    size: 12
                    weight: 400
                    color: "#FF94A0BD"
                    elide: Text.ElideRight
                }

                AppText {
                    objectName: "currentNodeTitle"
                    width: parent.width
                    text: root.view.title
                    size: 16
                    weight: 500
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Item {
                    width: 1
                    height: 3
                    visible: root.view.hasLoad && !root.compact
                }

                LoadTrafficBadge {
                    visible: root.view.hasLoad && !root.compact
                    load: root.view.load
                }
            }

            Row {
                id: trailing

                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                CurrentNodeBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.compact
                    connected: root.connected
                    latency: root.view.latency
                }

                IconView {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron"
                    size: 18
                    color: "#FF94A0BD"
                }
            }
        }

        Flow {
            width: parent.width
            visible: root.compact && (compactBadge.width > 0 || root.view.hasLoad)
            spacing: 12

            CurrentNodeBadge {
                id: compactBadge

                connected: root.connected
                latency: root.view.latency
            }

            LoadTrafficBadge {
                visible: root.view.hasLoad
                load: root.view.load
            }
        }

        CrowdedNodeHint {
            width: parent.width
            visible: root.showsHint && root.view.suggestionName !== ""
            nodeTitle: root.view.suggestionTitle
            onTapped: cards.switchToSuggestion()
        }
    }
}

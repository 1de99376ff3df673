import QtQuick
import Tovira

// The overview's left half: the globe with the status over its top and the
// current node with the connect button along its bottom.
Rectangle {
    id: root

    required property HomeActions actions
    required property HomeViewModel model
    // The node card and the button share one row while the card keeps room
    // for its flag, a few characters of the name and its badge; only the
    // narrowest wide windows put the button under the card.
    readonly property bool stacked: bar.width - 24 - 12 - 220 < 180

    radius: 24
    color: "#FF141B2E"
    border.color: "#12FFFFFF"
    clip: true

    GlobeView {
        id: globe

        objectName: "overviewGlobe"
        anchors.fill: parent
        places: root.actions.places
        userCode: root.model.userCode
        userName: root.model.userName
        nodeCode: root.model.nodeCode
        nodeName: root.model.nodeName
        connected: root.model.connected
        connecting: root.model.connecting
        topInset: 120
        bottomInset: 160
        onPlaceTap: entry => root.actions.pickRegion(entry)
        onGroupTap: entries => root.actions.openRegionPicker(entries)
        KeyAction.onActivated: globe.activateKeyMarker()

        GlobeKeyRing {
        }
    }

    StatusGradient {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 170
        accent: root.model.statusColor
        fromBackground: false
    }

    StatusCard {
        x: 20
        y: 18
        width: root.width - 40
        model: root.model
        enabled: false
    }

    Rectangle {
        id: bar

        x: 18
        width: root.width - 36
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        height: content.height + 24
        radius: 22
        color: "#D10B1020"
        border.color: "#12FFFFFF"

        Column {
            id: content

            x: 12
            y: 12
            spacing: 12

            Grid {
                columns: root.stacked ? 1 : 2
                columnSpacing: 12
                rowSpacing: 12
                verticalItemAlignment: Grid.AlignVCenter

                CurrentNodeCard {
                    objectName: "overviewNodeCard"
                    width: root.stacked ? bar.width - 24 : bar.width - 24 - 12 - 220
                    connected: root.model.connected
                    showsHint: root.stacked
                }

                PowerButton {
                    objectName: "overviewPowerButton"
                    width: root.stacked ? bar.width - 24 : 220
                    model: root.model
                    onTapped: root.actions.toggle()
                }
            }

            // Beside the button the card has no room for the hint's line.
            CrowdedNodeHint {
                width: bar.width - 24
                visible: !root.stacked && HomeCards.currentNode.suggestionName !== ""
                nodeTitle: HomeCards.currentNode.suggestionTitle
                onTapped: HomeCards.switchToSuggestion()
            }
        }
    }
}

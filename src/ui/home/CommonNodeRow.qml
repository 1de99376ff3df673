import QtQuick
import Tovira

// One row of the common-nodes card.
Item {
    id: root

    required property string name
    required property string title
    required property string countryCode
    required property string countryName
    required property string region
    required property bool selected
    required property bool free
    required property bool mainland
    required property string services
    required property var latency

    signal tapped

    implicitHeight: row.implicitHeight + 18

    Rectangle {
        width: parent.width
        height: 1
        color: "#0DFFFFFF"
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: tap.pressed ? "#0DFFFFFF" : "transparent"
    }

    Row {
        id: row

        // The width the name and the tags share; the tags give way to the
        // name, which keeps at least three fifths of it.
        readonly property real free: width - flag.width - badgeBox.width - 36
        readonly property real tagRoom: Math.max(0, free - Math.min(nameText.implicitWidth, free * 0.6))

        x: 4
        width: root.width - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        FlagTile {
            id: flag

            anchors.verticalCenter: parent.verticalCenter
            size: 32
            country: ({
                    "code": root.countryCode,
                    "name": root.countryName,
                    "region": root.region
                })
        }

        AppText {
            id: nameText

            objectName: "commonNodeName"
            width: row.free - tags.width
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            size: 14
            weight: root.selected ? 700 : 500
            color: root.selected ? "#FF7FB0FF" : "#FFEEF2FF"
            elide: Text.ElideRight
        }

        Row {
            id: tags

            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            NodeTagChip {
                visible: root.free
                label: qsTr("免费")
                tint: "#FF6FF0D8"
            }

            NodeTagChip {
                visible: root.mainland
                label: qsTr("国内加速")
                tint: "#FFFFB199"
            }

            AppText {
                width: Math.max(0, Math.min(implicitWidth, row.tagRoom - x))
                visible: root.services !== ""
                text: root.services
                elide: Text.ElideRight
                size: 12
                weight: 400
                color: "#FF94A0BD"
            }
        }

        Item {
            id: badgeBox

            width: 64
            height: badge.height
            anchors.verticalCenter: parent.verticalCenter

            LatencyBadge {
                id: badge

                anchors.right: parent.right
                latency: root.latency
            }
        }
    }

    KeyAction.onActivated: root.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }
}

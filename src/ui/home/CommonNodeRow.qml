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
            width: row.width - flag.width - tags.width - badgeBox.width - 36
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
                visible: root.services !== ""
                text: root.services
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

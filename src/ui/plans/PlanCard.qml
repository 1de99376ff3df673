import QtQuick
import Tovira

// One member plan: its tier tile, name and badge, limits, price and node and
// tag chips. A premium card sits in a gold outer frame; a card without a price
// for the chosen period is dimmed and takes no taps.
Item {
    id: card

    required property var planId
    required property string name
    required property int level
    required property bool premium
    required property string limits
    required property string priceText
    required property string priceSuffix
    required property bool selectable
    required property bool selected
    required property bool current
    required property string badge
    required property color badgeBackground
    required property color badgeForeground
    required property int nodeCount
    required property var tags
    required property string frame
    required property real frameWidth
    readonly property var style: TierStyles.of(level)
    readonly property real outer: premium ? (selected ? 2 : 1) : 0
    readonly property color textColor: premium ? "#FFD27A" : "#EEF2FF"

    signal tapped

    implicitWidth: 360
    implicitHeight: body.implicitHeight + 2 * outer
    opacity: selectable ? 1 : 0.5
    KeyAction.enabled: card.selectable
    KeyAction.onActivated: card.tapped()

    Behavior on opacity  {
        NumberAnimation {
            duration: 200
        }
    }

    // The premium card's outer frame: the gold gradient, faint unless chosen.
    RoundedBox {
        anchors.fill: parent
        visible: card.premium
        radius: 22
        gradientAngle: 45
        opacity: card.selected ? 1 : 0.45
        shadowColor: card.selected ? "#55FFC857" : "transparent"
        shadowBlur: 14

        gradient: Gradient {
            GradientStop {
                position: 0
                color: card.style.gradientStart
            }

            GradientStop {
                position: 1
                color: card.style.gradientEnd
            }
        }
    }

    PressScale {
        id: body

        x: card.outer
        y: card.outer
        width: card.width - 2 * card.outer
        implicitHeight: content.implicitHeight + 32
        pressedScale: card.selectable ? 0.98 : 1

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: card.premium ? "#1C1A22" : "#141B2E"
            border.width: card.frameWidth
            border.color: card.frame === "accent" ? card.style.color : (card.frame === "current" ? "#5934E1C4" : "#12FFFFFF")

            Behavior on border.color  {
                ColorAnimation {
                    duration: 200
                }
            }
        }

        Column {
            id: content

            x: 16
            y: 16
            width: body.width - 32
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(40, heading.implicitHeight)

                RoundedBox {
                    id: tile

                    width: 40
                    height: 40
                    radius: 12
                    color: card.style.background
                    gradientAngle: 45
                    gradient: card.premium ? goldGradient : null

                    IconView {
                        anchors.centerIn: parent
                        name: card.style.icon
                        size: 20
                        color: card.premium ? "#1A1206" : card.style.color
                        strokeWidth: 2
                    }
                }

                Column {
                    id: heading

                    anchors.left: tile.right
                    anchors.leftMargin: 12
                    anchors.right: price.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Row {
                        width: parent.width
                        spacing: 8

                        AppText {
                            objectName: "planName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, heading.width - (pill.visible ? pill.width + 8 : 0))
                            text: card.name
                            size: 16
                            weight: card.premium ? 700 : 600
                            color: card.textColor
                            elide: Text.ElideRight
                        }

                        Rectangle {
                            id: pill

                            objectName: "planBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.badge.length > 0
                            width: pillText.implicitWidth + 14
                            height: 20
                            radius: 10
                            color: card.badgeBackground

                            AppText {
                                id: pillText

                                anchors.centerIn: parent
                                text: card.badge
                                size: 11
                                weight: 700
                                color: card.badgeForeground
                            }
                        }
                    }

                    AppText {
                        visible: card.limits.length > 0
                        width: parent.width
                        text: card.limits
                        size: 12.5
                        weight: 500
                        color: card.premium ? "#C9A45C" : "#94A0BD"
                        elide: Text.ElideRight
                    }
                }

                Row {
                    id: price

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    AppText {
                        objectName: "planPrice"
                        anchors.baseline: parent.bottom
                        text: card.priceText
                        size: 20
                        weight: 700
                        color: card.textColor
                    }

                    AppText {
                        anchors.baseline: parent.bottom
                        visible: card.priceText !== "—" && card.priceSuffix.length > 0
                        text: card.priceSuffix
                        size: 12
                        weight: 500
                        color: card.premium ? "#C9A45C" : "#94A0BD"
                    }
                }
            }

            Flow {
                width: parent.width
                visible: card.nodeCount >= 0 || card.tags.length > 0
                spacing: 6

                Rectangle {
                    visible: card.nodeCount >= 0
                    width: countRow.implicitWidth + 16
                    height: 24
                    radius: 8
                    color: card.premium ? "#26FFD27A" : "#0FFFFFFF"

                    Row {
                        id: countRow

                        anchors.centerIn: parent

                        AppText {
                            text: String(card.nodeCount)
                            size: 12
                            weight: 700
                            color: card.textColor
                        }

                        AppText {
                            text: " " + qsTr("个节点")
                            size: 12
                            weight: 500
                            color: card.premium ? "#C9A45C" : "#94A0BD"
                        }
                    }
                }

                Repeater {
                    model: card.tags

                    Rectangle {
                        required property string modelData

                        width: tagText.implicitWidth + 16
                        height: 24
                        radius: 8
                        color: card.premium ? "#26FFD27A" : "#0FFFFFFF"

                        AppText {
                            id: tagText

                            anchors.centerIn: parent
                            text: parent.modelData
                            size: 12
                            weight: 500
                            color: card.premium ? "#FFD27A" : "#B8C2DC"
                        }
                    }
                }
            }
        }

        TapHandler {
            enabled: card.selectable
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: card.tapped()
        }
    }

    FocusRing {
        controlRadius: card.premium ? 22 : 20
    }

    Gradient {
        id: goldGradient

        GradientStop {
            position: 0
            color: card.style.gradientStart
        }

        GradientStop {
            position: 1
            color: card.style.gradientEnd
        }
    }
}

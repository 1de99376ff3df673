import QtQuick
import Tovira

// One way to unlock: icon tile, name with its badge, details, price. An option
// that does not include the node is dimmed and takes no taps.
Rectangle {
    id: tile

    property unlockOption option
    property bool selected: false
    readonly property color accent: tile.option.accent

    signal tapped

    KeyAction.enabled: tile.option.includesNode
    KeyAction.onActivated: tapped()

    FocusRing {
        controlRadius: 18
    }

    implicitHeight: Math.max(icon.height, texts.implicitHeight, price.implicitHeight) + 26
    radius: 18
    opacity: tile.option.includesNode ? 1 : 0.45
    color: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.1) : "#0F1628"
    border.width: tile.selected ? 1.6 : 1
    border.color: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.85) : "#14FFFFFF"

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }
    Behavior on border.color  {
        ColorAnimation {
            duration: 200
        }
    }

    RoundedBox {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 13
        color: tile.option.tileFill
        gradientAngle: 45
        gradient: tile.option.tileGradient ? tileGradient : null

        Gradient {
            id: tileGradient

            GradientStop {
                position: 0
                color: tile.option.tileStart
            }
            GradientStop {
                position: 1
                color: tile.option.tileEnd
            }
        }

        IconView {
            anchors.centerIn: parent
            name: tile.option.icon
            size: 20
            color: tile.option.iconColor
            strokeWidth: 2
        }
    }
    Column {
        id: texts

        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: price.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        // The badge follows the name, or goes under it when both do not
        // fit: the name keeps the whole width and breaks only between words.
        Flow {
            id: nameLine

            width: parent.width
            spacing: 6

            AppText {
                objectName: "optionName"
                width: Math.min(implicitWidth, nameLine.width)
                text: tile.option.name
                size: 15.5
                weight: 700
                maximumLineCount: 2
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
            }
            Rectangle {
                id: badge

                objectName: "optionBadge"
                visible: tile.option.badge.length > 0
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 4
                radius: 6
                color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.16)

                AppText {
                    id: badgeText

                    anchors.centerIn: parent
                    text: tile.option.badge
                    size: 10.5
                    weight: 700
                    color: tile.accent
                }
            }
        }
        AppText {
            width: parent.width
            text: tile.option.details
            size: 12
            weight: 400
            color: "#A9B6D3"
            lineHeight: size * 1.35
            maximumLineCount: 4
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
        }
    }
    Column {
        id: price

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            anchors.right: parent.right

            AppText {
                objectName: "optionPrice"
                text: tile.option.priceText
                size: 17
                weight: 800
                color: tile.selected ? tile.accent : "#EEF2FF"
            }
            AppText {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                text: tile.option.priceSuffix
                size: 11
                weight: 400
                color: "#94A0BD"
            }
        }
        AppText {
            anchors.right: parent.right
            visible: tile.option.perGbText.length > 0
            text: tile.option.perGbText
            size: 10.5
            weight: 400
            color: "#94A0BD"
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: tile.option.includesNode
        onClicked: tile.tapped()
    }
}

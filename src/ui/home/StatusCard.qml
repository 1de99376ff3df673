import QtQuick
import Tovira

// The connection's status over the globe: the pill, the exit IP, the time
// connected and, while unprotected, the security banner. Takes no input.
Column {
    id: card

    required property HomeViewModel model

    objectName: "statusCard"
    spacing: 0

    Rectangle {
        id: pill

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(pillRow.implicitWidth + 28, card.width)
        height: pillRow.implicitHeight + 16
        radius: height / 2
        readonly property color accent: card.model.statusColor
        color: Qt.rgba(accent.r, accent.g, accent.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.42)

        Behavior on color  {
            ColorAnimation {
                duration: 400
                easing.type: Easing.OutCubic
            }
        }

        Behavior on border.color  {
            ColorAnimation {
                duration: 400
                easing.type: Easing.OutCubic
            }
        }

        // The glow, only while connected, fading with the fill.
        RoundedBox {
            anchors.fill: parent
            z: -1
            radius: pill.radius
            opacity: card.model.connected ? 1 : 0
            visible: opacity > 0
            color: "transparent"
            shadowColor: Qt.rgba(pill.accent.r, pill.accent.g, pill.accent.b, 0.25)
            shadowBlur: 18

            Behavior on opacity  {
                NumberAnimation {
                    duration: 400
                    easing.type: Easing.OutCubic
                }
            }
        }

        SwitchingText {
            id: pillRow

            anchors.centerIn: parent
            // The pill's content goes by its title; the rest is what that title shows with.
            value: ({
                    "key": card.model.statusTitle,
                    "title": card.model.statusTitle,
                    "busy": card.model.busy,
                    "connected": card.model.connected,
                    "color": card.model.statusTextColor
                })

            delegate: Row {
                id: pillContent

                required property var value

                spacing: 8

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16

                    Spinner {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        strokeWidth: 2
                        color: pillContent.value.color
                        visible: pillContent.value.busy
                        running: visible
                    }

                    IconView {
                        anchors.centerIn: parent
                        visible: !pillContent.value.busy
                        name: pillContent.value.connected ? "lock" : "lockOpen"
                        size: 16
                        strokeWidth: 2
                        color: pillContent.value.color
                    }
                }

                AppText {
                    objectName: "statusTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pillContent.value.title
                    size: 14
                    weight: 600
                    color: pillContent.value.color
                    width: Math.min(implicitWidth, card.width - 60)
                    elide: Text.ElideRight
                }
            }
        }
    }

    Item {
        width: 1
        height: 10
    }

    SwitchingText {
        anchors.horizontalCenter: parent.horizontalCenter
        value: card.model.ipLine

        delegate: AppText {
            id: ipText

            required property var value

            objectName: "ipLine"
            width: Math.min(implicitWidth, card.width)
            text: ipText.value
            size: 13
            weight: 500
            color: "#C9D2E8"
            elide: Text.ElideRight
        }
    }

    Item {
        width: card.width
        height: card.model.connected ? elapsed.implicitHeight + 6 : 0
        clip: true

        Behavior on height  {
            NumberAnimation {
                duration: 300
                easing.type: Easing.OutCubic
            }
        }

        AppText {
            id: elapsed

            objectName: "elapsedText"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            text: card.model.elapsed
            size: 12
            weight: 500
            color: "#94A0BD"
        }
    }

    // The banner grows in and shrinks away; it stays loaded until it has.
    Item {
        id: bannerSlot

        readonly property bool showing: card.model.showBanner

        objectName: "bannerSlot"
        width: card.width
        height: card.model.showBanner && banner.item ? banner.item.implicitHeight : 0
        clip: true
        // Shown again before the old banner has shrunk away: a new banner
        // with a new run.
        onShowingChanged: {
            if (showing && banner.item) {
                banner.sourceComponent = null;
                banner.sourceComponent = bannerComponent;
            }
        }

        Behavior on height  {
            NumberAnimation {
                duration: 300
                easing.type: Easing.OutCubic
            }
        }

        Component {
            id: bannerComponent

            SecurityBanner {
                mainland: card.model.bannerMainland
            }
        }

        Loader {
            id: banner

            width: card.width
            active: card.model.showBanner || bannerSlot.height > 0
            sourceComponent: bannerComponent
        }
    }
}

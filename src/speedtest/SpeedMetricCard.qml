import QtQuick
import Tovira

// One result card of the page: label, value with unit, and either a sub text
// or the phase's curve.
Item {
    id: card

    property string label
    property string icon
    property color color: "#EEF2FF"
    property var valueText
    property string unit
    property var subText
    property var samples: []
    property bool active: false

    readonly property color tone: color
    readonly property bool hasValue: valueText !== undefined && valueText !== null

    implicitHeight: column.height + 12 + 10
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "#141B2E"
        border.width: card.active ? 1.4 : 1
        border.color: card.active ? Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.55)
                                  : Qt.rgba(1, 1, 1, 0.07)

        Behavior on border.color {
            ColorAnimation {
                duration: 300
            }
        }
    }

    Column {
        id: column

        x: 12
        y: 12
        width: card.width - 24
        spacing: 6

        Row {
            spacing: 5

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: card.icon
                size: 14
                color: card.tone
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: card.label
                size: 12
                color: "#94A0BD"
            }
        }

        Item {
            width: parent.width
            height: valueLine.height
            clip: true

            Row {
                id: valueLine

                spacing: 0

                AppText {
                    objectName: card.objectName + "Value"
                    anchors.baseline: unitText.baseline
                    text: card.hasValue ? card.valueText : "--"
                    size: 20
                    color: card.hasValue ? "#EEF2FF" : "#5A6785"
                }

                AppText {
                    id: unitText

                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 3
                    text: " " + card.unit
                    size: 10.5
                    weight: 500
                    color: "#94A0BD"
                }
            }

            // Too long a value fades out at the right edge.
            Rectangle {
                visible: valueLine.width > parent.width
                anchors.right: parent.right
                width: 16
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal

                    GradientStop {
                        position: 0
                        color: "transparent"
                    }
                    GradientStop {
                        position: 1
                        color: "#141B2E"
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 20

            AppText {
                visible: card.subText !== undefined && card.subText !== null
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: visible ? card.subText : ""
                size: 11
                color: "#94A0BD"
                elide: Text.ElideRight
            }

            MetricSparklinePainter {
                visible: card.subText === undefined || card.subText === null
                anchors.fill: parent
                samples: card.samples
                color: card.tone
            }
        }
    }
}

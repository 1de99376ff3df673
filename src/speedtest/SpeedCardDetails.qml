import QtQuick
import Tovira

// The lower part of the card; its height follows its content smoothly.
Item {
    id: details

    required property SpeedTestCardModel cardModel

    height: lines.height
    clip: true

    Behavior on height {
        NumberAnimation {
            duration: 260
            easing.type: Easing.OutCubic
        }
    }

    Column {
        id: lines

        width: parent.width

        Item {
            visible: details.cardModel.chartVisible
            width: parent.width
            height: 10 + 40

            SpeedChartPainter {
                objectName: "speedChart"
                y: 10
                width: parent.width
                height: 40
                samples: details.cardModel.chartSamples
                running: details.cardModel.running
                downloadCount: details.cardModel.downloadCount
            }
        }

        Item {
            visible: details.cardModel.running
            width: parent.width
            height: 10 + 3

            Rectangle {
                y: 10
                width: parent.width
                height: 3
                radius: 2
                color: "#22304F"

                Rectangle {
                    objectName: "speedCardProgress"
                    height: parent.height
                    radius: 2
                    color: "#4C8DFF"
                    width: parent.width * details.cardModel.overallProgress

                    Behavior on width {
                        NumberAnimation {
                            duration: 260
                        }
                    }
                }
            }
        }

        Item {
            visible: details.cardModel.done
            width: parent.width
            height: 10 + ratings.height

            Flow {
                id: ratings

                y: 10
                width: parent.width
                spacing: 6

                Repeater {
                    model: details.cardModel.ratings

                    delegate: UsageRatingChip {
                        required property var modelData

                        usage: modelData.usage
                        word: modelData.word
                        tone: modelData.color
                    }
                }
            }
        }

        AppText {
            objectName: "speedCardStatus"
            width: parent.width
            topPadding: 9
            text: details.cardModel.statusText
            size: 11
            color: details.cardModel.statusIsError ? "#FFB199" : "#5A6785"
            wrapMode: Text.Wrap
        }
    }
}

import QtQuick
import Tovira

// The home pages' speed-test card on the shared engine: results beside a
// small gauge, the live chart, the progress, the ratings and a status line.
AppCard {
    id: card

    property bool connected: false

    objectName: "speedTestCard"
    padding: 14
    bottomPadding: 12

    SpeedTestCardModel {
        id: cardModel

        connected: card.connected
    }

    Column {
        id: body

        width: card.width - card.leftPadding - card.rightPadding

        SpeedCardHeader {
            width: parent.width
            cardModel: cardModel
        }

        Item {
            width: 1
            height: 12
        }

        Row {
            width: parent.width
            spacing: 14

            SpeedMiniGauge {
                id: gauge

                objectName: "speedMiniGauge"
                value: cardModel.gaugeValue
                caption: cardModel.gaugeCaption
                color: cardModel.gaugeColor
            }

            Column {
                width: parent.width - gauge.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter

                SpeedCardTile {
                    objectName: "speedTileDownload"
                    width: parent.width
                    view: cardModel.downloadTile
                }
                SpeedCardTile {
                    objectName: "speedTileUpload"
                    width: parent.width
                    view: cardModel.uploadTile
                }
                SpeedCardTile {
                    objectName: "speedTilePing"
                    width: parent.width
                    view: cardModel.pingTile
                }
                SpeedCardTile {
                    objectName: "speedTileJitter"
                    width: parent.width
                    view: cardModel.jitterTile
                    last: true
                }
            }
        }

        SpeedCardDetails {
            width: parent.width
            cardModel: cardModel
        }
    }
}

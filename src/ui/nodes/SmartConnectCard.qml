import QtQuick
import Tovira

// One tap to the fastest, least crowded node; idle during a latency sweep.
AppCard {
    id: card

    required property NodesPageState pageState

    objectName: "smartConnectCard"
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    borderColor: "#594C8DFF"
    tappable: !card.pageState.pingingAll
    onTapped: card.pageState.connectFastest("")

    gradient: Gradient {
        orientation: Gradient.Horizontal

        GradientStop {
            position: 0
            color: "#383B82F6"
        }
        GradientStop {
            position: 1
            color: "#1A22D3EE"
        }
    }

    Item {
        width: card.width - card.leftPadding - card.rightPadding
        height: Math.max(tile.height, texts.implicitHeight)

        RoundedBox {
            id: tile

            anchors.verticalCenter: parent.verticalCenter
            width: 38
            height: 38
            radius: 12
            gradientAngle: 45

            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: "#3B82F6"
                }
                GradientStop {
                    position: 1
                    color: "#22D3EE"
                }
            }

            IconView {
                anchors.centerIn: parent
                name: "bolt"
                size: 20
                color: "#06121F"
                strokeWidth: 1.8
            }
        }
        Column {
            id: texts

            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            AppText {
                width: parent.width
                text: qsTr("智能快连")
                size: 15
                weight: 600
                elide: Text.ElideRight
            }
            AppText {
                width: parent.width
                text: qsTr("自动选当前最快、人最少的节点")
                size: 12
                color: "#A9B6D3"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        IconView {
            id: chevron

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron"
            size: 18
            color: "#94A0BD"
        }
    }
}

import QtQuick
import Tovira

// The wide layout's shortlist: favourites first, then the fastest, six at most.
AppCard {
    id: root

    signal nodeTap(string name)

    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 8

    // The one model all home cards share.
    readonly property QtObject cards: HomeCards

    Column {
        width: root.width - 32
        spacing: 6

        Item {
            width: parent.width
            height: heading.implicitHeight

            AppText {
                id: heading

                text: qsTr("常用节点")
                size: 15
                weight: 700
            }

            TextLink {
                objectName: "allNodesLink"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("全部节点 ›")
                size: 12.5
                color: "#FF7FB0FF"
                onClicked: cards.openTab(MainTab.Nodes)
            }
        }

        AppText {
            width: parent.width
            topPadding: 18
            bottomPadding: 18
            visible: cards.commonNodes.count === 0
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("暂时没有可用节点")
            weight: 400
            color: "#FF94A0BD"
        }

        Repeater {
            model: cards.commonNodes

            CommonNodeRow {
                width: parent.width
                onTapped: root.nodeTap(name)
            }
        }
    }
}

import QtQuick
import Tovira

// "节点" and the plan's pill.
Item {
    id: row

    required property NodesPageState pageState

    implicitHeight: Math.max(title.implicitHeight, pill.implicitHeight)

    AppText {
        id: title

        anchors.left: parent.left
        anchors.bottom: parent.bottom
        text: qsTr("节点")
        size: 28
        weight: 700
    }
    TierPill {
        id: pill

        objectName: "tierPill"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: row.pageState.hasTier
        tierStyle: row.pageState.tierStyle
        caption: row.pageState.tierCaption
    }
}

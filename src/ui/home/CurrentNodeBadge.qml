import QtQuick
import Tovira

// What the node card shows for its node: the latency, or while connected the
// word that says a tap picks another node.
Row {
    id: root

    property bool connected: false
    property var latency: null

    spacing: 6

    AppText {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.connected
        text: qsTr("切换")
        size: 13
        color: "#FF7FB0FF"
    }

    LatencyBadge {
        objectName: "currentNodeLatency"
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.connected
        latency: root.latency
        showIcon: true
    }
}

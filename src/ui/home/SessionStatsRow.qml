import QtQuick
import Tovira

// The figures of the running session, shown while connected: the elapsed time
// until rates arrive, then download and upload, and always the latency.
Row {
    id: root

    property var status: null
    property var latency: cards.currentNode.latency
    readonly property bool hasRates: root.status !== null && root.status.downRate !== undefined && root.status.downRate !== null
    readonly property int tiles: root.hasRates ? 3 : 2
    readonly property real tileWidth: (root.width - 10 * (root.tiles - 1)) / root.tiles

    spacing: 10

    // The one model all home cards share.
    readonly property QtObject cards: HomeCards

    StatTile {
        width: root.tileWidth
        visible: !root.hasRates
        caption: qsTr("已连接")
        icon: "clock"
        text: root.status ? root.status.elapsed : ""
    }

    StatTile {
        width: root.tileWidth
        visible: root.hasRates
        caption: qsTr("下载")
        icon: "down"
        rate: root.hasRates ? root.status.downRate : null
    }

    StatTile {
        width: root.tileWidth
        visible: root.hasRates
        caption: qsTr("上传")
        icon: "up"
        rate: root.hasRates ? (root.status.upRate ?? 0) : null
    }

    StatTile {
        width: root.tileWidth
        caption: qsTr("延迟")
        icon: "signal"
        latency: root.latency
    }
}

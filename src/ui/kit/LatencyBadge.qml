import QtQuick
import Tovira

// A node's latency: the figure (or "timed out") in its colour, optionally after
// the signal icon. Takes no space while the latency is unknown.
Row {
    id: root

    property var latency: null
    property bool showIcon: false
    readonly property bool known: root.latency !== null && root.latency !== undefined
    readonly property color tint: Badges.latencyColor(root.latency)

    spacing: 6

    IconView {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.known && root.showIcon
        name: "signal"
        size: 16
        color: root.tint
        strokeWidth: 2.4
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.known
        text: qsTr(Badges.latencyText(root.latency))
        color: root.tint
        font.family: "Sora"
        font.pixelSize: 13
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 15.6
        textFormat: Text.PlainText
    }
}

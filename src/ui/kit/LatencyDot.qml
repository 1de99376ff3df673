import QtQuick
import Tovira

// Four rising bars; the better the latency, the more of them lit.
Row {
    id: root

    property var latency: null
    readonly property int lit: Badges.latencyBarsLit(root.latency)
    readonly property color tint: Badges.latencyColor(root.latency)

    height: 12
    spacing: 2

    Repeater {
        model: 4

        Rectangle {
            required property int index

            anchors.bottom: parent.bottom
            width: 3
            height: 4 + 2.7 * index
            radius: 1
            color: index < root.lit ? root.tint : "#22304F"
        }
    }
}

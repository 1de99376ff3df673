import QtQuick
import Tovira

// The pill that says whether the test runs through the tunnel.
Rectangle {
    id: badge

    property bool connected: false
    property string text

    readonly property color tone: connected ? "#34E1C4" : "#FF8A65"
    readonly property color textTone: connected ? "#6FF0D8" : "#FFB199"

    objectName: "vpnRouteBadge"
    width: row.width + 24
    height: 28
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.35)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.connected ? "lock" : "lockOpen"
            size: 14
            color: badge.textTone
        }

        AppText {
            objectName: "vpnRouteBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            size: 12.5
            color: badge.textTone
        }
    }
}

import QtQuick
import Tovira

// One figure of the session row: a rate that glides to each new value, a
// latency that glides with its colour set at once, or a plain text.
Rectangle {
    id: root

    property string caption
    property string icon
    property var rate: null
    property string text: ""
    property var latency: null

    readonly property bool hasRate: typeof root.rate === "number"
    readonly property bool hasLatency: typeof root.latency === "number"
    readonly property color latencyTint: Badges.latencyColor(root.latency)
    property real shown: 0
    property bool primed: false

    // Change handlers run before the has* bindings catch up: check the value itself.
    function glideTo(value, duration) {
        if (typeof value !== "number")
            return;
        if (!root.primed) {
            root.primed = true;
            root.shown = value;
            return;
        }
        glide.stop();
        glide.duration = duration;
        glide.easing.type = root.hasRate ? Easing.OutCubic : Easing.Linear;
        glide.to = value;
        glide.start();
    }

    implicitHeight: column.implicitHeight + 22
    radius: 16
    color: "#FF141B2E"
    border.color: "#12FFFFFF"
    onRateChanged: root.glideTo(root.rate, 700)
    onLatencyChanged: if (!(root.latency < 0))
        root.glideTo(root.latency, 600)
    Component.onCompleted: {
        if (root.hasRate)
            root.glideTo(root.rate, 0);
        else if (root.hasLatency && root.latency >= 0)
            root.glideTo(root.latency, 0);
    }

    NumberAnimation {
        id: glide

        target: root
        property: "shown"
    }

    Column {
        id: column

        x: 12
        y: 11
        width: root.width - 24
        spacing: 5

        Row {
            spacing: 5

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: 13
                strokeWidth: 2.2
                color: root.hasLatency && root.latency >= 0 ? root.latencyTint : "#FF94A0BD"
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.caption
                size: 12
                color: "#FF94A0BD"
            }
        }

        StatValue {
            width: column.width
            tile: root
        }
    }
}

import QtQuick
import Tovira

// The value line of a stat tile: a main text at 17 and its unit at 11.
Item {
    id: root

    // The StatTile it shows; typed as Item, since the tile names this type too.
    required property Item tile
    readonly property var parts: ByteFormat.split(Math.round(root.tile.shown))

    implicitHeight: main.implicitHeight
    clip: true

    Row {
        spacing: 4

        AppText {
            id: main

            size: 17
            text: {
                if (root.tile.hasRate)
                    return root.parts[0];
                if (root.tile.hasLatency)
                    return root.tile.latency < 0 ? qsTr("超时") : String(Math.round(root.tile.shown));
                return root.tile.text !== "" ? root.tile.text : "--";
            }
            color: {
                if (root.tile.hasLatency && !root.tile.hasRate)
                    return root.tile.latencyTint;
                return root.tile.hasRate || root.tile.text !== "" ? "#FFEEF2FF" : "#FF94A0BD";
            }
        }

        AppText {
            anchors.baseline: main.baseline
            size: 11
            weight: 500
            color: "#FF94A0BD"
            visible: text !== ""
            text: {
                if (root.tile.hasRate)
                    return root.parts[1] + "/s";
                return root.tile.hasLatency && root.tile.latency >= 0 ? "ms" : "";
            }
        }
    }
}

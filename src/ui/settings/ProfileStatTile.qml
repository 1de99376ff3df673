import QtQuick
import Tovira

// A quota tile: the value large, an optional unit small and grey after it,
// the caption under them.
Column {
    id: tile

    property string value
    property string unit
    property string caption

    spacing: 4

    Row {
        spacing: 4

        AppText {
            objectName: "tileValue"
            text: tile.value
            size: 20
            weight: 700
        }

        AppText {
            anchors.baseline: parent.children[0].baseline
            visible: tile.unit.length > 0
            text: tile.unit
            size: 12
            weight: 500
            color: "#94A0BD"
        }
    }

    AppText {
        width: tile.width
        text: tile.caption
        size: 12
        weight: 500
        color: "#94A0BD"
        elide: Text.ElideRight
    }
}

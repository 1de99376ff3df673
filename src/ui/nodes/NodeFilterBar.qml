import QtQuick
import Tovira

// The five filters as chips of equal width, their labels at one size: 14, or
// less where a language's word would not fit; the keys stay untranslated.
Rectangle {
    id: bar

    property var keys: []
    property string selected
    readonly property real labelSize: {
        let size = 14;
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i);
            if (chip)
                size = Math.min(size, chip.fitSize);
        }
        return Math.floor(size);
    }

    signal select(string key)

    implicitHeight: chips.implicitHeight + 8
    radius: 12
    color: "#141B2E"

    Row {
        id: chips

        anchors.fill: parent
        anchors.margins: 4

        Repeater {
            id: chipRepeater

            model: bar.keys

            NodeFilterChip {
                required property string modelData
                required property int index

                objectName: "filterChip" + index
                width: chips.width / bar.keys.length
                key: modelData
                labelSize: bar.labelSize
                selected: modelData === bar.selected
                onTapped: bar.select(modelData)
            }
        }
    }
}

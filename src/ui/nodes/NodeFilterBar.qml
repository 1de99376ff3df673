import QtQuick
import Tovira

// The five filters as chips of equal width; the keys stay untranslated.
Rectangle {
    id: bar

    property var keys: []
    property string selected

    signal select(string key)

    implicitHeight: chips.implicitHeight + 8
    radius: 12
    color: "#141B2E"

    Row {
        id: chips

        anchors.fill: parent
        anchors.margins: 4

        Repeater {
            model: bar.keys

            NodeFilterChip {
                required property string modelData
                required property int index

                objectName: "filterChip" + index
                width: chips.width / bar.keys.length
                key: modelData
                selected: modelData === bar.selected
                onTapped: bar.select(modelData)
            }
        }
    }
}

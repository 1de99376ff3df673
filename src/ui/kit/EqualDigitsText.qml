import QtQuick

// A figure whose digits all take the width of the widest digit, so that a
// number that changes every second keeps its place. The font's own tabular
// figures are out of reach from QML here; each digit sits centred in a cell.
Row {
    id: root

    property string text
    property real size: 14
    property int weight: 600
    property color color: "#EEF2FF"

    baselineOffset: probe.baselineOffset

    // Not laid out: the line's baseline, for texts that align with it.
    AppText {
        id: probe

        visible: false
        text: "0"
        size: root.size
        weight: root.weight
    }

    TextMetrics {
        id: digit

        font.family: "Sora"
        font.pixelSize: root.size
        font.weight: root.weight
        text: "0"
    }

    Repeater {
        model: root.text.split("")

        Item {
            required property string modelData
            readonly property bool isDigit: modelData >= "0" && modelData <= "9"

            width: isDigit ? Math.ceil(digit.advanceWidth) : glyph.implicitWidth
            height: glyph.implicitHeight

            AppText {
                id: glyph

                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.modelData
                size: root.size
                weight: root.weight
                color: root.color
            }
        }
    }
}

import QtQuick

// The one text element: Sora, weight 600, light text, a line height of 1.2
// times the size. Plain text by default: outside text never renders markup or
// fetches images.
Text {
    property real size: 14
    property int weight: 600

    color: "#EEF2FF"
    font.family: "Sora"
    font.pixelSize: size
    font.weight: weight
    lineHeightMode: Text.FixedHeight
    lineHeight: size * 1.2
    textFormat: Text.PlainText
}

import QtQuick
import Tovira

// A country's flag, size wide and three quarters as high, with rounded corners;
// a code without a flag shows its letters instead.
Item {
    id: root

    property string code
    property real size: 24

    implicitWidth: root.size
    implicitHeight: 0.75 * root.size

    FlagPicture {
        id: picture

        anchors.fill: parent
        code: root.code
        radius: 0.12 * root.size
        visible: picture.available
    }
    // The letters are made only for a code without a flag; most codes have one.
    Loader {
        anchors.centerIn: parent
        active: !picture.available

        sourceComponent: Text {
            text: picture.label
            color: "#A9B6D3"
            font.family: "Sora"
            font.pixelSize: 0.55 * 0.75 * root.size
            font.weight: 700
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.2 * (0.55 * 0.75 * root.size)
            textFormat: Text.PlainText
        }
    }
}

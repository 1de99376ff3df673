import QtQuick

// The "recommended" pill.
Rectangle {
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 3
    radius: 6
    color: "#2422D3A0"
    border.width: 1
    border.color: "#5522D3A0"

    Text {
        id: label

        anchors.centerIn: parent
        text: qsTr("推荐")
        color: "#34E1C4"
        font.family: "Sora"
        font.pixelSize: 11
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 12.6
        textFormat: Text.PlainText
    }
}

import QtQuick
import Tovira

// One filter: selected, it is filled and underlined.
Rectangle {
    id: chip

    property string key
    property bool selected: false
    // The size all chips of the bar draw their labels at.
    property real labelSize: 14
    // The largest size, up to 14, at which this label fits when selected.
    readonly property real fitSize: fullLabel.advanceWidth > 0 ? Math.min(14, 14 * (chip.width - 6) / fullLabel.advanceWidth) : 14

    signal tapped

    implicitHeight: label.implicitHeight + 16
    radius: 9
    color: chip.selected ? "#1B2440" : "transparent"
    clip: true

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }

    AppText {
        id: label

        objectName: "filterChipLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 6)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        // The chips' own short readings.
        text: qsTr(chip.key, "节点筛选")
        size: chip.labelSize
        weight: chip.selected ? 600 : 400
        color: chip.selected ? "#EEF2FF" : "#94A0BD"

        Behavior on color  {
            ColorAnimation {
                duration: 200
            }
        }
    }
    TextMetrics {
        id: fullLabel

        font.family: label.font.family
        font.pixelSize: 14
        font.weight: 600
        text: label.text
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: "#4C8DFF"
        opacity: chip.selected ? 1 : 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 200
            }
        }
    }
    KeyAction.onActivated: chip.tapped()

    // Inside the chip, which clips, and clear of its neighbours.
    FocusRing {
        anchors.margins: 2
        controlRadius: 5
    }

    MouseArea {
        anchors.fill: parent
        onClicked: chip.tapped()
    }
}

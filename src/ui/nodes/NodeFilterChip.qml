import QtQuick
import Tovira

// One filter: selected, it is filled and underlined.
Rectangle {
    id: chip

    property string key
    property bool selected: false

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
        // The chips' own short readings, which fit the narrow window's chip
        // at full size in every language.
        text: qsTr(chip.key, "节点筛选")
        size: 14
        weight: chip.selected ? 600 : 400
        color: chip.selected ? "#EEF2FF" : "#94A0BD"

        Behavior on color  {
            ColorAnimation {
                duration: 200
            }
        }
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

    FocusRing {
        controlRadius: 9
    }

    MouseArea {
        anchors.fill: parent
        onClicked: chip.tapped()
    }
}

import QtQuick
import Tovira

// The billing periods as one row of equal chips; a chip with a saving shows
// it in green after its label.
Rectangle {
    id: selector

    property var options: null

    signal selected(string key)

    implicitWidth: 360
    implicitHeight: 46
    radius: 14
    color: "#141B2E"
    border.width: 1
    border.color: "#12FFFFFF"

    Row {
        anchors.fill: parent
        anchors.margins: 4

        Repeater {
            model: selector.options

            Rectangle {
                id: chip

                required property string key
                required property string label
                required property string saving
                required property bool selected

                objectName: "periodChip_" + key
                width: (selector.width - 8) / Math.max(1, selector.options.count)
                height: 38
                radius: 11
                color: selected ? "#2A4C8DFF" : "transparent"

                Behavior on color  {
                    ColorAnimation {
                        duration: 200
                    }
                }

                Row {
                    anchors.centerIn: parent
                    spacing: 4

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.label
                        size: 13.5
                        weight: chip.selected ? 600 : 500
                        color: chip.selected ? "#EEF2FF" : "#94A0BD"
                    }

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chip.saving.length > 0
                        text: chip.saving
                        size: 11
                        color: "#34E1C4"
                    }
                }

                KeyAction.onActivated: selector.selected(chip.key)

                FocusRing {
                    controlRadius: 11
                }

                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: selector.selected(chip.key)
                }
            }
        }
    }
}

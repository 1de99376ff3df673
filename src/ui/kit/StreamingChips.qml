import QtQuick
import Tovira

// The streaming services a node unlocks as chips; beyond maxVisible a toggle
// chip shows how many more and expands the rest. With wrap the chips break
// into lines at the width given; without it they stay on one line as wide as
// they need.
Item {
    id: root

    property var services: []
    property int maxVisible: 2
    property bool expanded: false
    property bool wrap: false
    readonly property string toggleLabel: Badges.streamingToggle(root.services, root.maxVisible, root.expanded)

    clip: true
    implicitWidth: flow.implicitWidth
    implicitHeight: flow.implicitHeight

    Behavior on implicitWidth  {
        NumberAnimation {
            duration: 220
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }
    }
    Behavior on implicitHeight  {
        NumberAnimation {
            duration: 220
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }
    }

    Flow {
        id: flow

        spacing: 5

        Repeater {
            model: Badges.streamingChips(root.services, root.maxVisible, root.expanded)

            StreamingChip {
                required property var modelData

                label: modelData.label
                color: modelData.color
            }
        }
        // The toggle chip, with 4 above and below that also take taps.
        Item {
            objectName: "streamingToggle"
            visible: root.toggleLabel !== ""
            implicitWidth: toggleChip.implicitWidth
            implicitHeight: toggleChip.implicitHeight + 8

            StreamingChip {
                id: toggleChip

                y: 4
                label: qsTr(root.toggleLabel)
                color: "#94A0BD"

                IconView {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron"
                    size: 10
                    color: "#94A0BD"
                    strokeWidth: 2.2
                    rotation: root.expanded ? -90 : 90

                    Behavior on rotation  {
                        NumberAnimation {
                            duration: 220
                        }
                    }
                }
            }
            KeyAction.onActivated: root.expanded = !root.expanded

            FocusRing {
                controlRadius: 8
            }

            MouseArea {
                anchors.fill: parent
                onClicked: root.expanded = !root.expanded
            }
        }
    }
    // A Flow breaks lines only at a width set on it; left alone its width
    // follows its one-line content, which the one-line use grows with. Before
    // the row has its width the chips keep one line rather than one chip a
    // line, so the rows do not grow and shrink as the list lays them out.
    Binding {
        target: flow
        property: "width"
        value: root.width
        when: root.wrap && root.width > 0
    }
}

import QtQuick
import Tovira

// The two kinds of plans: member plans and exclusive lines, with a bar that
// slides under the chosen half.
Item {
    id: tabs

    property int index: 0

    signal changed(int index)

    implicitWidth: 360
    implicitHeight: 48

    Row {
        anchors.fill: parent

        Repeater {
            model: [{
                    "label": qsTr("开通会员"),
                    "icon": "crown"
                }, {
                    "label": qsTr("独享线路"),
                    "icon": "server"
                }]

            Item {
                id: tab

                required property var modelData
                required property int index
                readonly property bool chosen: tabs.index === index

                function choose() {
                    if (!tab.chosen)
                        tabs.changed(tab.index);
                }

                objectName: "planKindTab" + index
                width: tabs.width / 2
                height: tabs.height

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    IconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: tab.modelData.icon
                        size: 17
                        color: tab.chosen ? "#EEF2FF" : "#94A0BD"
                        strokeWidth: 1.9
                    }

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.modelData.label
                        size: 15
                        weight: tab.chosen ? 700 : 500
                        color: tab.chosen ? "#EEF2FF" : "#94A0BD"
                    }
                }

                KeyAction.onActivated: tab.choose()

                FocusRing {
                    controlRadius: 12
                }

                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: tab.choose()
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#12FFFFFF"
    }

    Rectangle {
        objectName: "planKindBar"
        width: 56
        height: 3
        radius: 1.5
        y: tabs.height - height
        x: tabs.width / 4 + tabs.index * tabs.width / 2 - width / 2

        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: "#3B82F6"
            }

            GradientStop {
                position: 1
                color: "#22D3EE"
            }
        }

        Behavior on x  {
            NumberAnimation {
                duration: 260
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }
}

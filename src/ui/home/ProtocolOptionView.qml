import QtQuick
import Tovira

// One option of the protocol picker, 9 above the next.
Item {
    id: view

    property var option

    signal tapped

    implicitHeight: panel.height + 9

    Rectangle {
        id: panel

        width: parent.width
        height: body.implicitHeight + 24
        radius: 14
        color: view.option.selected ? "#1A4C8DFF" : "#0B1020"
        border.width: 1
        border.color: view.option.selected ? "#8C4C8DFF" : "#12FFFFFF"

        Behavior on color  {
            ColorAnimation {
                duration: 200
            }
        }

        Rectangle {
            id: ring

            x: 12
            y: 14
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: view.option.selected ? 6 : 2
            border.color: view.option.selected ? "#4C8DFF" : "#5A6785"

            Behavior on border.width  {
                NumberAnimation {
                    duration: 200
                }
            }
        }

        Column {
            id: body

            anchors.left: ring.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            spacing: 3

            Item {
                width: parent.width
                height: Math.max(label.height, chip.height)

                AppText {
                    id: label

                    width: Math.min(implicitWidth, parent.width - chip.width - count.implicitWidth - 16)
                    text: view.option.label
                    size: 15
                    weight: 600
                    elide: Text.ElideRight
                }

                Rectangle {
                    id: chip

                    anchors.left: label.right
                    anchors.leftMargin: 6
                    anchors.verticalCenter: label.verticalCenter
                    width: badge.implicitWidth + 10
                    height: badge.implicitHeight + 4
                    radius: 5
                    readonly property color tint: view.option.badgeGrey ? "#94A0BD" : "#34E1C4"
                    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)

                    AppText {
                        id: badge

                        anchors.centerIn: parent
                        text: view.option.badge
                        size: 10
                        weight: 600
                        color: chip.tint
                    }
                }

                AppText {
                    id: count

                    anchors.right: parent.right
                    anchors.verticalCenter: label.verticalCenter
                    text: Tr.fill(qsTr("{0} 个节点"), [view.option.nodeCount])
                    size: 11.5
                    color: "#5A6785"
                }
            }

            AppText {
                width: parent.width
                text: view.option.description
                size: 12
                color: "#94A0BD"
                lineHeight: 12 * 1.45
                wrapMode: Text.Wrap
            }
        }
    }

    KeyAction.onActivated: view.tapped()

    // Inside the option, which fills the picker's clipped width.
    FocusRing {
        anchors.margins: 2
        controlRadius: 9
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: view.tapped()
    }
}

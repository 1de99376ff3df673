import QtQuick
import Tovira

// Invited and earned, and the way to the next milestone when there is one.
AppCard {
    id: card

    required property RewardsPageState pageState

    padding: 18
    implicitHeight: content.implicitHeight + 36

    Column {
        id: content

        width: parent.width
        spacing: 16

        Item {
            width: parent.width
            height: 48

            Repeater {
                model: [{
                        "value": card.pageState.invitedCountText,
                        "caption": qsTr("已邀请"),
                        "color": "#EEF2FF"
                    }, {
                        "value": card.pageState.earnedDaysText,
                        "caption": qsTr("已获得"),
                        "color": "#6FF0D8"
                    }]

                Column {
                    required property var modelData
                    required property int index

                    x: index * parent.width / 2
                    width: parent.width / 2
                    spacing: 4

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.value
                        size: 20
                        weight: 700
                        color: modelData.color
                    }

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.caption
                        size: 11
                        weight: 500
                        color: "#94A0BD"
                    }
                }
            }

            Rectangle {
                anchors.centerIn: parent
                width: 1
                height: parent.height - 8
                color: "#1FFFFFFF"
            }
        }

        Column {
            visible: card.pageState.hasMilestone
            width: parent.width
            spacing: 8

            Item {
                width: parent.width
                height: 20

                Row {
                    anchors.left: parent.left
                    anchors.right: count.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    IconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "trophy"
                        size: 16
                        color: "#FFC857"
                    }

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 22
                        text: card.pageState.milestoneText
                        size: 12
                        weight: 500
                        elide: Text.ElideRight
                    }
                }

                AppText {
                    id: count

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.pageState.milestoneCountText
                    size: 12
                    color: "#FFC857"
                }
            }

            Rectangle {
                width: parent.width
                height: 7
                radius: 3.5
                color: "#14FFFFFF"

                Rectangle {
                    objectName: "milestoneBar"
                    width: parent.width * card.pageState.milestoneProgress
                    height: parent.height
                    radius: parent.radius
                    color: "#FFC857"

                    Behavior on width  {
                        NumberAnimation {
                            duration: 900
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import Tovira

// The daily check-in: the streak, the day strip and the button or, once done
// today, the green banner.
AppCard {
    id: card

    required property RewardsPageState pageState
    readonly property var view: pageState.checkin

    padding: 16
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content

        width: parent.width
        spacing: 14

        Item {
            width: parent.width
            height: 24

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                IconView {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar"
                    size: 18
                    color: "#4C8DFF"
                }

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("每日签到")
                    size: 16
                    weight: 700
                }
            }

            AppText {
                objectName: "checkinStreak"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.view.streakText
                size: 12
                weight: 500
                color: "#94A0BD"
            }
        }

        Row {
            id: strip

            width: parent.width
            spacing: 6

            Repeater {
                model: card.pageState.dayTiles

                CheckinDayTile {
                    width: (strip.width - strip.spacing * (card.pageState.dayTiles.count - 1)) / Math.max(1, card.pageState.dayTiles.count)
                }
            }
        }

        Item {
            width: parent.width
            height: 46

            PressScale {
                anchors.fill: parent
                opacity: card.view.todayDone ? 0 : 1
                visible: opacity > 0

                PrimaryButton {
                    objectName: "checkinButton"
                    anchors.fill: parent
                    label: card.view.buttonLabel
                    enabled: card.view.buttonEnabled
                    onClicked: card.pageState.checkIn()
                }

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 300
                    }
                }
            }

            Rectangle {
                objectName: "checkinDoneBanner"
                anchors.fill: parent
                radius: 16
                color: "#1434E1C4"
                opacity: card.view.todayDone ? 1 : 0
                visible: opacity > 0

                AppText {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: card.view.bannerText
                    size: 14
                    color: "#6FF0D8"
                    elide: Text.ElideRight
                }

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 300
                    }
                }
            }
        }
    }
}

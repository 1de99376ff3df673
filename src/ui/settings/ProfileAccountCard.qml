import QtQuick
import Tovira

// Who is signed in, the membership line and the three quota tiles.
AppCard {
    id: card

    required property ProfilePageModel model

    objectName: "profileAccountCard"
    padding: 18
    implicitHeight: content.implicitHeight + 36

    Column {
        id: content

        width: parent.width
        spacing: 18

        Row {
            width: parent.width
            spacing: 14

            Rectangle {
                width: 52
                height: 52
                radius: 26
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "#3B82F6"
                    }

                    GradientStop {
                        position: 1
                        color: "#22D3EE"
                    }
                }

                AppText {
                    objectName: "profileAvatar"
                    anchors.centerIn: parent
                    text: card.model.avatarLetter
                    size: 22
                    weight: 700
                    color: "#06121F"
                }
            }

            Column {
                width: parent.width - 66
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                AppText {
                    objectName: "profileEmail"
                    width: parent.width
                    text: card.model.accountTitle
                    size: 17
                    weight: 700
                    elide: Text.ElideRight
                }

                Row {
                    width: parent.width
                    spacing: 6

                    IconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: card.model.membershipIcon
                        size: 15
                        color: card.model.membershipColor
                        strokeWidth: 2
                    }

                    AppText {
                        objectName: "profileMembership"
                        width: parent.width - 21
                        text: card.model.membershipText
                        size: 13
                        weight: 500
                        color: card.model.membershipColor
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Row {
            width: parent.width

            Repeater {
                model: card.model.tiles

                ProfileStatTile {
                    required property var modelData
                    required property int index

                    objectName: "profileTile" + index
                    width: content.width / 3
                    value: modelData.value
                    unit: modelData.unit
                    caption: modelData.caption
                }
            }
        }
    }
}

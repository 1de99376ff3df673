import QtQuick
import Tovira

// A shortcut: icon, title, two lines of subtitle and a pill; a tile with an
// action takes a tap anywhere, a tile without one shows a grey pill.
PressScale {
    id: tile

    property string icon
    property color color
    property string title
    property string subtitle
    property string actionLabel
    property bool hasAction: false

    signal tapped

    implicitHeight: card.implicitHeight

    AppCard {
        id: card

        width: tile.width
        padding: 14
        implicitHeight: column.implicitHeight + 28
        tappable: tile.hasAction
        onTapped: tile.tapped()

        Column {
            id: column

            width: parent.width
            spacing: 8

            Rectangle {
                width: 34
                height: 34
                radius: 10
                color: Qt.rgba(tile.color.r, tile.color.g, tile.color.b, 0.14)

                IconView {
                    anchors.centerIn: parent
                    name: tile.icon
                    size: 18
                    color: tile.color
                }
            }

            AppText {
                width: parent.width
                text: tile.title
                size: 14
                weight: 700
                // Half a narrow window is short for longer languages: the
                // title takes a second line rather than lose its end.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            AppText {
                width: parent.width
                height: 2 * 1.2 * size
                text: tile.subtitle
                size: 11
                weight: 500
                color: "#94A0BD"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Rectangle {
                readonly property color tint: tile.hasAction ? tile.color : "#94A0BD"

                width: pill.implicitWidth + 20
                height: 24
                radius: 12
                color: Qt.rgba(tint.r, tint.g, tint.b, 0.16)

                AppText {
                    id: pill

                    anchors.centerIn: parent
                    text: tile.actionLabel
                    size: 11
                    color: parent.tint
                }
            }
        }
    }
}

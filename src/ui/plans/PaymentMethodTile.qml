import QtQuick
import Tovira

// One payment method: its glyph on a coloured circle and its name.
Rectangle {
    id: tile

    property string name
    property string glyph
    property color circle
    property color glyphColor
    property bool selected: false

    signal tapped

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 40
    radius: 12
    color: selected ? "#1A4C8DFF" : "#141B2E"
    border.width: selected ? 1.5 : 1
    border.color: selected ? "#4C8DFF" : "#12FFFFFF"

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 8

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: tile.circle

            AppText {
                anchors.centerIn: parent
                text: tile.glyph
                size: 12
                weight: 700
                color: tile.glyphColor
            }
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.name
            size: 13
            color: tile.selected ? "#EEF2FF" : "#94A0BD"
        }
    }

    KeyAction.onActivated: tile.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.tapped()
    }
}

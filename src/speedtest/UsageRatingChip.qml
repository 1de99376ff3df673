import QtQuick
import Tovira

// How well the line serves one kind of use, in the rating's colour.
Rectangle {
    id: chip

    property string usage
    property string word
    property color tone: "#34E1C4"

    width: row.width + 16
    height: row.height + 6
    radius: 7
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.35)

    Row {
        id: row

        anchors.centerIn: parent

        AppText {
            text: chip.usage + " "
            size: 11
            weight: 500
            color: chip.tone
        }

        AppText {
            text: chip.word
            size: 11
            weight: 600
            color: chip.tone
        }
    }
}

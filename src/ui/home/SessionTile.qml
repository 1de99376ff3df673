import QtQuick
import Tovira

// One figure of the ended session: the label over a value whose numbers are
// large and units small ("1|分|1|秒"); the line shrinks to fit the tile.
Rectangle {
    id: tile

    property string label
    property string value
    readonly property var parts: value.split("|")

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: "#0B1020"
    border.width: 1
    border.color: "#12FFFFFF"

    Column {
        id: column

        x: 12
        y: 12
        width: tile.width - 24
        spacing: 3

        AppText {
            width: parent.width
            text: tile.label
            size: 11.5
            weight: 500
            color: "#94A0BD"
            elide: Text.ElideRight
        }

        Item {
            width: parent.width
            height: figures.implicitHeight * figures.scale

            Row {
                id: figures

                readonly property real fit: implicitWidth > 0 ? Math.min(1, parent.width / implicitWidth) : 1

                transformOrigin: Item.TopLeft
                scale: fit

                Repeater {
                    model: tile.parts

                    AppText {
                        required property string modelData
                        required property int index

                        text: index % 2 === 0 ? modelData : " " + modelData + " "
                        size: index % 2 === 0 ? 19 : 11
                        weight: index % 2 === 0 ? 600 : 500
                        color: index % 2 === 0 ? "#EEF2FF" : "#94A0BD"
                        height: 24
                        verticalAlignment: Text.AlignBottom
                    }
                }
            }
        }
    }
}

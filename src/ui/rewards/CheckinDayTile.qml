import QtQuick
import Tovira

// One day of the check-in strip, a row of the page state's day tiles; its
// colours come from there.
Rectangle {
    id: tile

    required property string dayLabel
    required property string amountText
    required property string markText
    required property color markColor
    required property color amountColor
    required property color fillColor
    required property color borderColor
    required property real borderWidth
    required property bool done

    implicitHeight: 78
    radius: 12
    color: fillColor
    border.color: borderColor
    border.width: borderWidth

    Behavior on color  {
        ColorAnimation {
            duration: 300
        }
    }

    Behavior on border.color  {
        ColorAnimation {
            duration: 300
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 4

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.dayLabel
            size: 11
            weight: 500
            color: "#94A0BD"
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, tile.width - 4)
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            text: tile.amountText
            size: 14
            weight: 700
            color: tile.amountColor
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16
            height: 16

            IconView {
                anchors.centerIn: parent
                visible: tile.done
                name: "check"
                size: 14
                color: "#6FF0D8"
            }

            AppText {
                anchors.centerIn: parent
                visible: !tile.done && text !== ""
                text: tile.markText
                size: 10
                color: tile.markColor
            }
        }
    }
}

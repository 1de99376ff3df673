import QtQuick
import Tovira

// A section title with its grey subtitle beside it on one line, or under it
// where the line is too short for both.
Item {
    id: header

    property string title
    property string subtitle
    readonly property bool beside: titleText.implicitWidth + 8 + subtitleText.implicitWidth <= width

    implicitHeight: header.beside ? titleText.implicitHeight + 8 : subtitleText.y + subtitleText.height

    AppText {
        id: titleText

        y: 8
        text: header.title
        size: 17
        weight: 700
    }

    AppText {
        id: subtitleText

        x: header.beside ? titleText.width + 8 : 0
        y: header.beside ? titleText.y + titleText.baselineOffset - baselineOffset : titleText.y + titleText.height + 2
        width: header.width - x
        text: header.subtitle
        size: 12
        weight: 500
        color: "#94A0BD"
        wrapMode: Text.Wrap
    }
}

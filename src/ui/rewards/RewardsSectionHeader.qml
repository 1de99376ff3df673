import QtQuick
import Tovira

// A section title with its grey subtitle beside it on one line.
Item {
    id: header

    property string title
    property string subtitle

    implicitHeight: titleText.implicitHeight + 8

    AppText {
        id: titleText

        anchors.left: parent.left
        anchors.bottom: parent.bottom
        text: header.title
        size: 17
        weight: 700
    }

    AppText {
        anchors.left: titleText.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        text: header.subtitle
        size: 12
        weight: 500
        color: "#94A0BD"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}

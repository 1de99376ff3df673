import QtQuick
import Tovira

// The grey caption above a group of settings.
AppText {
    property string title

    leftPadding: 6
    topPadding: 18
    bottomPadding: 8
    text: title
    size: 13
    weight: 500
    color: "#94A0BD"
}

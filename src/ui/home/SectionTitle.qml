import QtQuick
import Tovira

// A section title of the result sheets.
AppText {
    topPadding: 16
    bottomPadding: 8
    size: 12.5
    weight: 500
    color: "#94A0BD"
}

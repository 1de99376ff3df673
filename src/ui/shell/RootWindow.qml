import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window

    width: 1180
    height: 780
    visible: true
    title: "Tovira"
    color: "#0B1020"
}

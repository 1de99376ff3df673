import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1180
    height: 780
    visible: true
    title: "Minimal"
    color: "#0B1020"
}

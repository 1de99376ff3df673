import QtQuick
import Tovira

// The pull-to-refresh disc: fills while pulled, turns while refreshing.
Rectangle {
    id: indicator

    property bool refreshing: false
    property real progress: 0

    objectName: "pullRefreshIndicator"
    width: 36
    height: 36
    radius: 18
    color: "#141B2E"

    Spinner {
        anchors.centerIn: parent
        width: 20
        height: 20
        running: indicator.visible && indicator.refreshing
        color: "#4C8DFF"
        strokeWidth: 2
        opacity: indicator.refreshing ? 1 : indicator.progress
    }
}

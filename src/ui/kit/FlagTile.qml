import QtQuick
import Tovira

// A node's country: its flag (or a globe without one) on a rounded tile tinted
// by the region.
Rectangle {
    id: root

    // A country record (code, region); null means no country.
    property var country: null
    property real size: 38
    readonly property string code: root.country ? root.country.code : ""
    readonly property string region: root.country ? root.country.region : ""

    implicitWidth: root.size
    implicitHeight: root.size
    radius: 0.31 * root.size
    color: Badges.regionFill(root.region)

    FlagImage {
        anchors.centerIn: parent
        visible: root.code !== ""
        code: root.code
        size: 0.56 * root.size
    }
    IconView {
        anchors.centerIn: parent
        visible: root.code === ""
        name: "globe"
        size: 0.45 * root.size
        color: Badges.regionAccent(root.region)
        strokeWidth: 1.8
    }
}

import QtQuick
import Tovira

// A settings-style row: an icon on a tinted tile, the title, and at the right
// end the `trailing` view, else a chevron when the row is tappable. The whole
// row is one tap target.
Item {
    id: row

    property string icon
    property color color: "#4C8DFF"
    property string title
    property Component trailing: null
    property bool tappable: false
    property bool divider: false

    signal tapped

    implicitWidth: 320
    implicitHeight: Math.max(60, Math.max(tile.height, titleText.implicitHeight, end.implicitHeight) + 24)

    KitRipple {
        anchors.fill: parent
        pressed: tap.pressed
        pressPoint: tap.point.position
    }

    Rectangle {
        id: tile

        objectName: "menuRowTile"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 10
        color: Qt.rgba(row.color.r, row.color.g, row.color.b, 0.14)

        IconView {
            anchors.centerIn: parent
            name: row.icon
            size: 18
            color: row.color
            strokeWidth: 2
        }
    }

    AppText {
        id: titleText

        objectName: "menuRowTitle"
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: end.left
        anchors.rightMargin: end.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        size: 15
        elide: Text.ElideRight
    }

    Loader {
        id: end

        objectName: "menuRowTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.trailing ? row.trailing : (row.tappable ? chevron : null)
    }

    Component {
        id: chevron

        IconView {
            objectName: "menuRowChevron"
            name: "chevron"
            size: 16
            color: "#5A6785"
            strokeWidth: 2
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: row.divider
        color: "#0DFFFFFF"
    }

    KeyAction.enabled: row.tappable
    KeyAction.onActivated: row.tapped()

    FocusRing {
        anchors.margins: 3
        controlRadius: 9
    }

    TapHandler {
        id: tap

        enabled: row.tappable
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.tapped()
    }
}

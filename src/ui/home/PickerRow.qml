import QtQuick
import Tovira

// One row of a region picker: title, optional subtitle, and its end mark.
Rectangle {
    id: row

    property string title
    property string subtitle
    property color titleColor: "#EEF2FF"
    property bool selected: false
    default property alias trailing: end.data

    signal tapped

    height: subtitle.length > 0 ? 58 : 48
    radius: 12
    color: hover.hovered ? "#0DFFFFFF" : "transparent"

    Accessible.role: Accessible.Button
    Accessible.name: title

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: end.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: row.title
            size: 15
            weight: row.selected ? 700 : 500
            color: row.titleColor
            elide: Text.ElideRight
        }

        AppText {
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            size: 12
            weight: 400
            color: "#94A0BD"
            elide: Text.ElideRight
        }
    }

    Item {
        id: end

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    KeyAction.onActivated: row.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.tapped()
    }
}

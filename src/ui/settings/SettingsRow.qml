import QtQuick
import Tovira

// One settings row: the icon on a tinted tile, the title with an optional
// subtitle, an optional value, then a switch, else a chevron when tappable.
// A row with a switch reacts only to its switch.
Item {
    id: row

    property string icon
    property color color: "#4C8DFF"
    property string title
    property string subtitle
    property string value
    property bool hasToggle: false
    property bool toggleOn: false
    property bool tappable: false
    property bool last: false
    property bool busy: false

    signal tapped
    signal toggled(bool on)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(60, texts.implicitHeight + 26)

    KitRipple {
        anchors.fill: parent
        pressed: tap.pressed
        pressPoint: tap.point.position
        visible: tap.enabled
    }

    Rectangle {
        id: tile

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

    Column {
        id: texts

        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        AppText {
            objectName: "settingsRowTitle"
            width: parent.width
            text: row.title
            size: 15
            elide: Text.ElideRight
        }

        AppText {
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            size: 12
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.Wrap
        }
    }

    Row {
        id: trailing

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        AppText {
            objectName: "settingsRowValue"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.value.length > 0 && !row.busy
            width: Math.min(implicitWidth, 140)
            text: row.value
            size: 14
            weight: 500
            color: "#94A0BD"
            elide: Text.ElideRight
        }

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.busy
            running: visible
            width: 18
            height: 18
        }

        SettingsSwitch {
            objectName: "settingsSwitch"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.hasToggle
            checked: row.toggleOn
            onToggled: on => row.toggled(on)
        }

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.hasToggle && row.tappable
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
        visible: !row.last
        color: "#0DFFFFFF"
    }

    KeyAction.enabled: row.tappable && !row.hasToggle
    KeyAction.onActivated: row.tapped()

    FocusRing {
        anchors.margins: 3
        controlRadius: 9
    }

    TapHandler {
        id: tap

        enabled: row.tappable && !row.hasToggle
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.tapped()
    }
}

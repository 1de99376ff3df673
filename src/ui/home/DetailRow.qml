import QtQuick
import Tovira

// A result sheet's header: the leading tile, the title over the accented
// subtitle, and the close button that closes the sheet it stands in.
Item {
    id: row

    default property alias leading: tile.data
    property string title
    property string subtitle
    property color accent: "#6FF0D8"

    signal closeTapped

    implicitHeight: 42

    Rectangle {
        id: tile

        width: 42
        height: 42
        radius: 12
        color: "#1B2440"
    }

    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: close.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: row.title
            size: 18
            weight: 700
            elide: Text.ElideRight
        }

        Row {
            width: parent.width
            spacing: 5

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: row.accent
            }

            AppText {
                objectName: "detailSubtitle"
                width: parent.width - 12
                text: row.subtitle
                size: 12.5
                color: row.accent
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Rectangle {
        id: close

        objectName: "sheetClose"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 16
        color: "#1B2440"

        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        KeyAction.onActivated: row.closeTapped()

        FocusRing {
            controlRadius: 16
        }

        // A rounded cross, 18 wide.
        Repeater {
            model: [45, -45]

            Rectangle {
                required property real modelData

                anchors.centerIn: parent
                width: 14
                height: 2
                radius: 1
                rotation: modelData
                color: "#94A0BD"
            }
        }

        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: row.closeTapped()
        }
    }
}

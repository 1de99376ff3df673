import QtQuick
import Tovira

// A plan level as a capsule: its icon and a caption in the level's colour.
Rectangle {
    id: pill

    property tierStyle tierStyle: TierStyles.of(0)
    property string caption

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 10
    radius: height / 2
    color: pill.tierStyle.background
    border.width: 1
    border.color: Qt.rgba(pill.tierStyle.color.r, pill.tierStyle.color.g, pill.tierStyle.color.b, 0.35)

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.tierStyle.icon
            size: 13
            color: pill.tierStyle.color
            strokeWidth: 2.2
        }
        AppText {
            objectName: "tierPillCaption"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.caption
            size: 12
            weight: 600
            color: pill.tierStyle.color
        }
    }
}

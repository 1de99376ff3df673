import QtQuick
import Tovira

// Smart or global routing: two halves with a highlight that slides to the
// selected one. A tap reports its half's mode, also when already selected.
Rectangle {
    id: control

    property string mode: "smart"

    signal changed(string mode)

    objectName: "routeModeSwitch"
    implicitHeight: 64
    radius: 16
    color: "#141B2E"
    border.width: 1
    border.color: "#12FFFFFF"

    Rectangle {
        id: highlight

        x: 4 + (control.mode === "global" ? (control.width - 8) / 2 : 0)
        y: 4
        width: (control.width - 8) / 2
        height: control.height - 8
        radius: 12
        color: "#1B2440"
        border.width: 1
        border.color: "#5934E1C4"

        Behavior on x  {
            NumberAnimation {
                duration: 260
                easing.type: Easing.OutCubic
            }
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 4

        RouteModeHalf {
            objectName: "routeModeSmart"
            width: parent.width / 2
            height: parent.height
            icon: "bolt"
            label: qsTr("智能模式")
            description: qsTr("国内直连 · 国外代理")
            selected: control.mode === "smart"
            onTapped: control.changed("smart")
        }

        RouteModeHalf {
            objectName: "routeModeGlobal"
            width: parent.width / 2
            height: parent.height
            icon: "globe"
            label: qsTr("全局模式")
            description: qsTr("所有访问走代理")
            selected: control.mode === "global"
            onTapped: control.changed("global")
        }
    }
}

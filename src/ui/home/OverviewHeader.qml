import QtQuick
import Tovira

// The overview's header: the title, the route switch and two actions. The
// switch gives up width before anything clips, down to its minimum; then the
// title elides.
Item {
    id: root

    property string routeMode: "smart"
    readonly property real actionsWidth: refresh.implicitWidth + 8 + support.implicitWidth
    readonly property real switchMinimum: 260
    readonly property real switchWidth: Math.max(root.switchMinimum, Math.min(380, root.width - title.implicitWidth - 18 - 16 - root.actionsWidth))

    signal routeModePicked(string mode)
    signal refreshTapped
    signal supportTapped

    implicitHeight: Math.max(title.implicitHeight, routeSwitch.implicitHeight, refresh.implicitHeight)

    AppText {
        id: title

        objectName: "overviewTitle"
        width: Math.min(implicitWidth, root.width - root.switchWidth - 18 - 16 - root.actionsWidth)
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("连接概览")
        size: 24
        weight: 700
        elide: Text.ElideRight
    }

    RouteModeSwitch {
        id: routeSwitch

        x: title.width + 18
        width: root.switchWidth
        anchors.verticalCenter: parent.verticalCenter
        mode: root.routeMode
        onChanged: mode => root.routeModePicked(mode)
    }

    OverviewAction {
        id: refresh

        objectName: "overviewRefresh"
        anchors.right: support.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        icon: "refresh"
        label: qsTr("刷新")
        onTapped: root.refreshTapped()
    }

    OverviewAction {
        id: support

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        icon: "headset"
        label: qsTr("客服")
        onTapped: root.supportTapped()
    }
}

import QtQuick
import Tovira

// The overview's header: the title, the route switch and two actions on one
// row while they fit whole; otherwise the switch goes under the title, as wide
// as it is made, so that no word is cut.
Item {
    id: root

    property string routeMode: "smart"
    readonly property real actionsWidth: refresh.implicitWidth + 8 + support.implicitWidth
    readonly property real switchWidth: 380
    readonly property bool stacked: root.width < title.implicitWidth + 18 + root.switchWidth + 16 + root.actionsWidth
    readonly property real firstRowHeight: Math.max(title.implicitHeight, refresh.implicitHeight, root.stacked ? 0 : routeSwitch.implicitHeight)

    signal routeModePicked(string mode)
    signal refreshTapped
    signal supportTapped

    implicitHeight: root.stacked ? root.firstRowHeight + 12 + routeSwitch.implicitHeight : root.firstRowHeight

    AppText {
        id: title

        objectName: "overviewTitle"
        width: Math.min(implicitWidth, root.width - 16 - root.actionsWidth)
        y: (root.firstRowHeight - height) / 2
        text: qsTr("连接概览")
        size: 24
        weight: 700
        elide: Text.ElideRight
    }

    RouteModeSwitch {
        id: routeSwitch

        objectName: "overviewRouteSwitch"
        x: root.stacked ? 0 : title.width + 18
        y: root.stacked ? root.firstRowHeight + 12 : (root.firstRowHeight - height) / 2
        width: Math.min(root.switchWidth, root.width)
        mode: root.routeMode
        onChanged: mode => root.routeModePicked(mode)
    }

    OverviewAction {
        id: refresh

        objectName: "overviewRefresh"
        anchors.right: support.left
        anchors.rightMargin: 8
        y: (root.firstRowHeight - height) / 2
        icon: "refresh"
        label: qsTr("刷新")
        onTapped: root.refreshTapped()
    }

    OverviewAction {
        id: support

        anchors.right: parent.right
        y: (root.firstRowHeight - height) / 2
        icon: "headset"
        label: qsTr("客服")
        onTapped: root.supportTapped()
    }
}

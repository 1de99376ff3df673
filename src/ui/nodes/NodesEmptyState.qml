import QtQuick
import Tovira

// No nodes: why, and the way to the plans when a plan is what is missing.
Column {
    id: empty

    required property NodesPageState pageState

    objectName: "nodesEmptyState"
    topPadding: 40
    bottomPadding: 40
    spacing: 12

    IconView {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "globe"
        size: 44
        color: "#5A6785"
        strokeWidth: 1.5
    }
    AppText {
        objectName: "emptyStateText"
        width: empty.width
        text: empty.pageState.emptyStateText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "#94A0BD"
    }
    Item {
        width: 1
        height: 4
        visible: plans.visible
    }
    PrimaryButton {
        id: plans

        objectName: "viewPlansButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: empty.pageState.showPlansButton
        width: 180
        height: 46
        label: qsTr("查看套餐")
        onClicked: empty.pageState.openPlans()
    }
}

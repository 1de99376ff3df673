import QtQuick
import Tovira

// How many nodes are shown, and the latency test.
Item {
    id: row

    required property NodesPageState pageState

    implicitHeight: Math.max(count.implicitHeight, test.implicitHeight)

    AppText {
        id: count

        objectName: "shownCount"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.pageState.shownCountText
        size: 13
        color: "#94A0BD"
    }
    Row {
        id: test

        objectName: "latencyTestButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        KeyAction.enabled: !row.pageState.pingingAll
        KeyAction.onActivated: row.pageState.testLatencies()

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.pageState.pingingAll
            name: "refresh"
            size: 14
            color: "#7FB0FF"
            strokeWidth: 2.2
        }
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.pageState.pingingAll
            running: visible
            width: 14
            height: 14
            color: "#7FB0FF"
            strokeWidth: 2
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.pageState.pingingAll ? qsTr("测速中") : qsTr("测速")
            size: 13
            color: "#7FB0FF"
        }
    }
    FocusRing {
        control: test
        controlRadius: 10
    }

    MouseArea {
        anchors.fill: test
        anchors.margins: -8
        enabled: !row.pageState.pingingAll
        onClicked: row.pageState.testLatencies()
    }
}

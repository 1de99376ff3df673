import QtQuick
import QtQuick.Controls.Basic
import Tovira

// A region's header: its name and size, the connect-fastest button and the
// fold chevron. A tap anywhere else folds or unfolds the group.
Item {
    id: header

    property string region
    property string regionText
    property string countText
    property bool collapsed: false
    property bool isFirst: false
    property bool connectEnabled: true

    signal toggle
    signal connectFastest

    implicitHeight: Math.max(title.implicitHeight, bolt.height) + 8

    KeyAction.onActivated: header.toggle()

    FocusRing {
        anchors.margins: 3
        controlRadius: 9
    }

    MouseArea {
        anchors.fill: parent
        onClicked: header.toggle()
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        visible: !header.isFirst
        color: "#0DFFFFFF"
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        AppText {
            id: title

            anchors.verticalCenter: parent.verticalCenter
            text: header.regionText
            size: 14
            weight: 700
            color: "#C9D2E8"
        }
        AppText {
            anchors.baseline: title.baseline
            text: header.countText
            size: 12
            color: "#5A6785"
        }
    }
    Item {
        id: bolt

        objectName: "regionConnect"
        anchors.right: chevron.left
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        opacity: header.connectEnabled ? 1 : 0.4

        IconView {
            anchors.centerIn: parent
            name: "bolt"
            size: 14
            color: "#34E1C4"
            strokeWidth: 2.2
        }
        KeyAction.enabled: header.connectEnabled
        KeyAction.onActivated: header.connectFastest()

        FocusRing {
            controlRadius: 14
        }

        MouseArea {
            id: boltArea

            anchors.fill: parent
            hoverEnabled: true
            enabled: header.connectEnabled
            onClicked: header.connectFastest()
            ToolTip.visible: boltArea.containsMouse
            ToolTip.delay: 500
            ToolTip.text: Tr.fill(qsTr("连接{0}最快的节点"), [header.regionText])
        }
    }
    IconView {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron"
        size: 16
        color: "#94A0BD"
        rotation: header.collapsed ? 0 : 90

        Behavior on rotation  {
            NumberAnimation {
                duration: 200
            }
        }
    }
}

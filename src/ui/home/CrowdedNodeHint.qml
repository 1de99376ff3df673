import QtQuick
import Tovira

// A strip under the current node: it is crowded, here is a quieter one.
Rectangle {
    id: root

    property string nodeTitle

    signal tapped

    implicitHeight: row.implicitHeight + 18
    radius: 12
    color: "#1A34E1C4"
    border.color: "#4034E1C4"

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }

    Row {
        id: row

        x: 12
        width: root.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "users"
            size: 14
            color: "#FFFFC857"
        }

        Flow {
            id: line

            // The suggested node is what "切换" picks: where the lead-in and
            // the name do not fit one line, the name takes a second one.
            width: row.width - 22 - switchText.width - 8
            anchors.verticalCenter: parent.verticalCenter

            AppText {
                width: Math.min(implicitWidth, line.width)
                text: qsTr("当前节点人多，推荐 ")
                elide: Text.ElideRight
                size: 13
                weight: 400
                color: "#FF94A0BD"
            }

            AppText {
                objectName: "crowdedNodeName"
                width: Math.min(implicitWidth, line.width)
                text: root.nodeTitle
                size: 13
                weight: 600
                elide: Text.ElideRight
            }
        }

        AppText {
            id: switchText

            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("切换")
            size: 13
            weight: 600
            color: "#FF34E1C4"
        }
    }

    KeyAction.onActivated: root.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }
}

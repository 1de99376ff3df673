import QtQuick
import Tovira

// Where to turn when nodes time out; urgent once some shown node did.
Rectangle {
    id: help

    property bool anyTimeout: false
    // Our own texts, escaped, with the middle part coloured.
    property string markup

    signal tapped

    implicitHeight: Math.max(paragraph.implicitHeight, icon.height) + 20
    radius: 12
    color: help.anyTimeout ? "#14FF8A65" : "transparent"
    border.width: 1
    border.color: help.anyTimeout ? "#4DFF8A65" : "#0DFFFFFF"

    Behavior on color  {
        ColorAnimation {
            duration: 300
        }
    }
    Behavior on border.color  {
        ColorAnimation {
            duration: 300
        }
    }

    IconView {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "help"
        size: 15
        color: help.anyTimeout ? "#FF8A65" : "#94A0BD"
        strokeWidth: 2
    }
    AppText {
        id: paragraph

        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 12
        weight: 400
        lineHeight: size * 1.4
        wrapMode: Text.Wrap
        color: help.anyTimeout ? "#C9D2E8" : "#94A0BD"
        textFormat: Text.StyledText
        text: help.markup
    }
    IconView {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron"
        size: 14
        color: "#5A6785"
    }
    KeyAction.onActivated: help.tapped()

    FocusRing {
        controlRadius: 12
    }

    MouseArea {
        anchors.fill: parent
        onClicked: help.tapped()
    }
}

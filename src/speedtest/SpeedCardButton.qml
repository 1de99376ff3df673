import QtQuick
import Tovira

// The card's pill button: a gradient for the start, a frame for the others.
// A new label cross-fades in.
Item {
    id: button

    property string label
    property string icon
    property bool secondary: false

    signal tap

    width: content.width + 28
    height: content.height + 14

    Behavior on label  {
        SequentialAnimation {
            NumberAnimation {
                target: content
                property: "opacity"
                to: 0
                duration: 100
            }
            PropertyAction {
            }
            NumberAnimation {
                target: content
                property: "opacity"
                to: 1
                duration: 100
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        // A transparent colour would hide the gradient too.
        color: button.secondary ? "transparent" : "#3B82F6"
        border.width: button.secondary ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.14)
        gradient: button.secondary ? null : primaryFill
        clip: true

        Gradient {
            id: primaryFill

            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: "#3B82F6"
            }
            GradientStop {
                position: 1
                color: "#22D3EE"
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, area.pressed ? 0.12 : 0)
        }
    }

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 4

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== ""
            name: button.icon
            size: 13
            color: button.secondary ? "#C9D2E8" : "#06121F"
        }

        AppText {
            objectName: button.objectName + "Label"
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            size: 13
            weight: 600
            color: button.secondary ? "#C9D2E8" : "#06121F"
        }
    }

    KeyAction.onActivated: button.tap()

    FocusRing {
        controlRadius: height / 2
    }

    MouseArea {
        id: area

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tap()
    }
}

import QtQuick

// One face of the gauge's middle: it grows in and fades when it comes, and
// shrinks and fades when it goes; a gone face is removed.
Item {
    id: face

    property bool shown: false

    default property alias content: holder.data

    width: holder.childrenRect.width
    height: holder.childrenRect.height
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.6

    Behavior on opacity {
        NumberAnimation {
            duration: 350
        }
    }
    Behavior on scale {
        NumberAnimation {
            duration: 350
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.175, 0.885, 0.32, 1.275, 1, 1]
        }
    }

    Item {
        id: holder

        anchors.fill: parent
    }
}

import QtQuick

// One face of the gauge's middle: it grows in and fades when it comes, and
// shrinks and fades when it goes; a gone face is removed. The face takes the
// size it is given (it fills the gauge) and its content centres itself in
// it, so sizes flow one way only; it scales about its centre.
Item {
    id: face

    property bool shown: false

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
}

import QtQuick

// Stand-in until the unlock sheet is built: takes the locked node's name.
Item {
    property string nodeName: ""

    signal closeRequested
}

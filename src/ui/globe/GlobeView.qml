import QtQuick

// Stand-in until the globe is built: takes the page's inputs, draws nothing.
Item {
    property var places: []
    property string userCode: ""
    property string userName: ""
    property string nodeCode: ""
    property string nodeName: ""
    property bool connected: false
    property bool connecting: false
    property real topInset: 0
    property real bottomInset: 0

    signal placeTap(var entry)
    signal groupTap(var entries)
}

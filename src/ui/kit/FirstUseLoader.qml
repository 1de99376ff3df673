import QtQuick

// A loader that makes its item the first time `wanted` holds, and keeps it
// after: a part that may never show costs nothing until it does, and one that
// has shown keeps its state while hidden again.
Loader {
    property bool wanted: false

    active: false
    onWantedChanged: active = active || wanted
    Component.onCompleted: active = wanted
}

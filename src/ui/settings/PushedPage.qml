import QtQuick
import Tovira

// A page pushed from the profile page: a title bar with a back button over
// the page itself.
Item {
    id: pushed

    property string title
    property Component page: null

    signal back

    PageTitleBar {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        title: pushed.title
        backVisible: true
        onBack: pushed.back()
    }

    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        sourceComponent: pushed.page
    }
}

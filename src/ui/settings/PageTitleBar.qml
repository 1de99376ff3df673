import QtQuick
import QtQuick.Controls
import Tovira

// A page's title bar: the title and, on a pushed page, a back button.
Item {
    id: bar

    property string title
    property bool backVisible: false

    signal back

    implicitHeight: 56

    Item {
        id: backButton

        objectName: "backButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: bar.backVisible ? 40 : 0
        height: 40
        visible: bar.backVisible

        IconView {
            anchors.centerIn: parent
            name: "back"
            size: 22
            color: "#EEF2FF"
            strokeWidth: 2
        }

        Accessible.role: Accessible.Button
        Accessible.name: qsTr("返回")
        ToolTip.visible: backHover.hovered
        ToolTip.delay: 500
        ToolTip.text: qsTr("返回")

        HoverHandler {
            id: backHover
        }

        KeyAction.onActivated: bar.back()

        FocusRing {
            controlRadius: 12
        }

        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: bar.back()
        }
    }

    AppText {
        anchors.left: backButton.right
        anchors.leftMargin: bar.backVisible ? 6 : 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        size: 24
        weight: 700
        elide: Text.ElideRight
    }
}

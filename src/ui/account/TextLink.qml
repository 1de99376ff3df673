import QtQuick
import Tovira

// A tappable line of text: the page's mode links and the field buttons. The
// tap target is an Item around the text, since a Text takes presses itself
// (for links) and hands them on to the page's scroller.
Item {
    id: link

    property alias text: label.text
    property alias color: label.color
    property alias weight: label.weight
    property alias size: label.size

    signal clicked

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(28, label.implicitHeight)
    opacity: tap.pressed ? 0.6 : 1
    activeFocusOnTab: enabled
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()
    Keys.onSpacePressed: link.clicked()

    Accessible.role: Accessible.Link
    Accessible.name: text

    FocusRing {
        controlRadius: 6
    }

    AppText {
        id: label

        anchors.verticalCenter: parent.verticalCenter
        size: 13.5
        color: link.enabled ? "#7FB0FF" : "#5A6785"
    }

    TapHandler {
        id: tap

        enabled: link.enabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: link.clicked()
    }
}

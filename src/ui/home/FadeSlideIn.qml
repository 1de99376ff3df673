import QtQuick

// Plays once when first shown: fades in while rising 12 px; a higher index
// only lengthens the run, so cards shown together settle one after another.
// Once played it stays at rest, also when its page is shown again.
Item {
    id: root

    default property alias content: holder.data
    property int index: 0
    property real progress
    // Set when the entrance has run to its end.
    property bool played: false

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder

        width: root.width
        height: root.height
        opacity: root.progress
        y: (1 - root.progress) * 12
    }

    NumberAnimation on progress  {
        from: 0
        to: 1
        duration: 380 + 45 * Math.max(0, Math.min(8, root.index))
        easing.type: Easing.OutCubic
        running: root.visible && !root.played
        onFinished: root.played = true
    }
}

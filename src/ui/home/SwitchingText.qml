import QtQuick

// Shows its content anew whenever `key` changes: the content fades in while
// rising from a quarter of its height below. The first content appears at once.
Item {
    id: holder

    property string key
    default property alias content: body.data
    property real rise: 1

    onKeyChanged: switchAnimation.restart()

    Item {
        id: body

        width: holder.width
        height: holder.height
        opacity: holder.rise
        y: (1 - holder.rise) * holder.height / 4
    }

    NumberAnimation {
        id: switchAnimation

        target: holder
        property: "rise"
        from: 0
        to: 1
        duration: 320
        easing.type: Easing.OutCubic
    }
}

import QtQuick

// All pages are built once and stay alive; only the page at `index` is shown
// and takes input. A tab change fades the new page in while it rises from
// 1.5 % of its height below; the first page appears without it.
Item {
    id: stack

    property int index: 0
    default property alias pages: holder.data

    // 1: at rest. Starts at rest, so the first page shows at once.
    property real switchValue: 1

    onIndexChanged: restartPageSwitch()

    function restartPageSwitch() {
        switchAnimation.restart();
    }

    NumberAnimation {
        id: switchAnimation

        target: stack
        property: "switchValue"
        from: 0
        to: 1
        duration: 260
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
    }

    Item {
        id: holder

        anchors.fill: parent

        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                const page = children[i];
                const position = i;
                page.width = Qt.binding(() => holder.width);
                page.height = Qt.binding(() => holder.height);
                page.visible = Qt.binding(() => stack.index === position);
                page.enabled = Qt.binding(() => stack.index === position);
                page.opacity = Qt.binding(() => stack.index === position ? stack.switchValue : 1);
                page.y = Qt.binding(() => stack.index === position ? (1 - stack.switchValue) * 0.015 * holder.height : 0);
            }
        }
    }
}

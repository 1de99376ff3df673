import QtQuick

// The shell's pages, one per tab: each is built the first time its tab is
// shown and then kept alive (its state and scroll position survive tab
// changes); only the page at `index` is shown and takes input. A tab change
// fades the new page in while it rises from 1.5 % of its height below; the
// first page appears without it.
Item {
    id: stack

    property int index: 0
    // The pages' files, one per tab; each page takes the shell as `shell`.
    property var pages: []
    property Item shell

    // 1: at rest. Starts at rest, so the first page shows at once.
    property real switchValue: 1
    // Whether the stack is built: `index` taking its first value is no switch.
    property bool settled: false

    onIndexChanged: {
        if (settled)
            restartPageSwitch();
    }
    Component.onCompleted: settled = true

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

    Repeater {
        model: stack.pages.length

        Loader {
            id: slot

            required property int index
            readonly property bool current: stack.index === index
            // Set once the page has been shown, never cleared.
            property bool built: false

            width: stack.width
            height: stack.height
            visible: current
            enabled: current
            opacity: current ? stack.switchValue : 1
            y: current ? (1 - stack.switchValue) * 0.015 * stack.height : 0
            onCurrentChanged: built = built || current
            onBuiltChanged: setSource(stack.pages[index], {
                    "shell": stack.shell
                })
            Component.onCompleted: built = current
        }
    }
}

import QtQuick

// Shows `value` through `delegate`, which takes it as its required property
// `value`. When the value's key changes, the old content fades out in place
// while the new one fades in, rising from a quarter of its height below. The
// first content, and a change while hidden, show at once; a new value with the
// same key updates the shown content without a transition.
// Each content keeps the value it was made with, so the old one shows what it
// showed until it has faded out.
Item {
    id: holder

    // A text, or an object whose `key` names what it shows.
    property var value
    property Component delegate
    property Item current: null
    property Item outgoing: null
    // The switch's progress, 1 at rest.
    property real fadeIn: 1
    property real fadeOut: 1
    property real outgoingFrom: 1
    property string shownKey
    // Set once created: the properties' first values are no change.
    property bool ready: false
    readonly property bool switching: switchAnimation.running

    function keyOf(value) {
        if (value !== null && typeof value === "object")
            return String(value.key);
        return value === undefined || value === null ? "" : String(value);
    }

    function make(slot) {
        const made = holder.delegate.createObject(slot, {
                "value": holder.value
            });
        made.anchors.centerIn = slot;
        return made;
    }

    function drop(item) {
        if (!item)
            return;
        item.visible = false;
        item.parent = null;
        item.destroy();
    }

    function finishSwitch() {
        switchAnimation.stop();
        drop(holder.outgoing);
        holder.outgoing = null;
        holder.fadeIn = 1;
        holder.fadeOut = 1;
    }

    function rebuild() {
        finishSwitch();
        drop(holder.current);
        holder.current = holder.delegate ? make(currentSlot) : null;
        holder.shownKey = keyOf(holder.value);
    }

    function show() {
        if (!holder.ready || !holder.current || !holder.delegate)
            return;
        const key = keyOf(holder.value);
        if (key === holder.shownKey) {
            holder.current.value = holder.value;
            return;
        }
        if (!holder.visible) {
            rebuild();
            return;
        }
        // A switch in the middle of a switch: the oldest content goes at
        // once, the one that was coming in leaves from where it stood.
        const leaving = holder.current;
        const from = currentSlot.opacity;
        const lift = rise.y;
        finishSwitch();
        leaving.parent = outgoingSlot;
        leaving.anchors.centerIn = outgoingSlot;
        outgoingSlot.lift = lift;
        holder.outgoingFrom = from;
        holder.outgoing = leaving;
        holder.current = make(currentSlot);
        holder.shownKey = key;
        holder.fadeIn = 0;
        holder.fadeOut = 0;
        switchAnimation.start();
    }

    implicitWidth: Math.max(current ? current.width : 0, outgoing ? outgoing.width : 0)
    implicitHeight: Math.max(current ? current.height : 0, outgoing ? outgoing.height : 0)
    onValueChanged: show()
    onDelegateChanged: {
        if (ready)
            rebuild();
    }
    onVisibleChanged: {
        if (!visible)
            finishSwitch();
    }
    Component.onCompleted: {
        ready = true;
        rebuild();
    }

    // Declared first so that a search of the tree meets the new content
    // before the old; drawn above the old one.
    Item {
        id: currentSlot

        objectName: "switchingCurrent"
        anchors.fill: parent
        z: 1
        opacity: holder.fadeIn
        transform: Translate {
            id: rise

            y: holder.current ? (1 - holder.fadeIn) * holder.current.height / 4 : 0
        }
    }

    Item {
        id: outgoingSlot

        property real lift: 0

        objectName: "switchingOutgoing"
        anchors.fill: parent
        visible: holder.outgoing !== null
        opacity: holder.outgoingFrom * (1 - holder.fadeOut)
        transform: Translate {
            y: outgoingSlot.lift
        }
    }

    ParallelAnimation {
        id: switchAnimation

        onFinished: holder.finishSwitch()

        NumberAnimation {
            target: holder
            property: "fadeIn"
            from: 0
            to: 1
            duration: 320
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }

        NumberAnimation {
            target: holder
            property: "fadeOut"
            from: 0
            to: 1
            duration: 320
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
        }
    }
}

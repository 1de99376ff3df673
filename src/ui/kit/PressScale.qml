import QtQuick

// Shrinks its content about the centre while a pointer is down on it, without
// taking the pointer from the content's own tap handling. Each change of
// target animates over 140 ms along an ease-out cubic from wherever the scale is.
Item {
    id: pressScale

    default property alias content: holder.data
    property real pressedScale: 0.97
    readonly property bool pressed: watcher.pressed

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder

        objectName: "pressScaleContent"
        anchors.fill: parent
        scale: pressScale.pressed ? pressScale.pressedScale : 1

        Behavior on scale  {
            NumberAnimation {
                duration: 140
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }

    // A passive watcher above the content (DragThreshold takes only a
    // passive grab): it sees the press before the content does, and the
    // content keeps its own grab of the pointer.
    Item {
        anchors.fill: parent
        z: 1

        TapHandler {
            id: watcher

            objectName: "passivePointer"
            gesturePolicy: TapHandler.DragThreshold
            grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        }
    }
}

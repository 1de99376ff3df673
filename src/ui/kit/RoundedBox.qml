import QtQuick

// The kit's rounded box: a radius per corner, a fill or a gradient at any
// angle, a border drawn inside the edge and a soft shadow. A box that needs
// none of these beyond one radius is drawn as a plain Rectangle, which the
// scene graph batches.
Item {
    id: box

    property color color: "transparent"
    property real radius: 0
    property real topLeftRadius: radius
    property real topRightRadius: radius
    property real bottomRightRadius: radius
    property real bottomLeftRadius: radius
    // Up to four stops are drawn.
    property Gradient gradient: null
    // Degrees: 0 runs from the left edge to the right, 90 from top to bottom.
    property real gradientAngle: 0
    property real borderWidth: 0
    property color borderColor: "transparent"
    property color shadowColor: "transparent"
    property real shadowBlur: 0
    property real shadowOffsetX: 0
    property real shadowOffsetY: 0

    readonly property bool plain: gradient === null && shadowColor.a === 0 && topLeftRadius === topRightRadius && topLeftRadius === bottomRightRadius && topLeftRadius === bottomLeftRadius
    readonly property real shadowMargin: shadowColor.a === 0 ? 0 : shadowBlur + Math.max(Math.abs(shadowOffsetX), Math.abs(shadowOffsetY)) + 1
    // The gradient's stops, read when the gradient changes: stops do not
    // notify, so bindings on them would never update.
    property var stops: []

    function readStops() {
        const read = [];
        if (gradient) {
            for (let i = 0; i < gradient.stops.length && i < 4; ++i)
                read.push({
                        "position": gradient.stops[i].position,
                        "color": gradient.stops[i].color
                    });
        }
        stops = read;
    }

    function stopColor(index: int): color {
        if (stops.length === 0)
            return box.color;
        return stops[Math.min(index, stops.length - 1)].color;
    }

    function stopPosition(index: int): real {
        if (stops.length === 0)
            return 0;
        return stops[Math.min(index, stops.length - 1)].position;
    }

    onGradientChanged: readStops()
    Component.onCompleted: readStops()

    Connections {
        function onUpdated() {
            box.readStops();
        }

        target: box.gradient
        ignoreUnknownSignals: true
    }

    // The plain box: the fill under the whole shape, the border over it, as
    // the shader composes them (a Rectangle's own border leaves out the fill).
    Rectangle {
        anchors.fill: parent
        visible: box.plain || effect.status === ShaderEffect.Error
        radius: box.topLeftRadius
        color: box.stopColor(0)

        Rectangle {
            anchors.fill: parent
            visible: box.borderWidth > 0 && box.borderColor.a > 0
            radius: parent.radius
            color: "transparent"
            border.width: box.borderWidth
            border.color: box.borderColor
        }
    }

    ShaderEffect {
        id: effect

        readonly property size effectSize: Qt.size(width, height)
        readonly property rect boxRect: Qt.rect(box.shadowMargin, box.shadowMargin, box.width, box.height)
        readonly property vector4d radii: Qt.vector4d(box.topLeftRadius, box.topRightRadius, box.bottomRightRadius, box.bottomLeftRadius)
        readonly property color color0: box.stopColor(0)
        readonly property color color1: box.stopColor(1)
        readonly property color color2: box.stopColor(2)
        readonly property color color3: box.stopColor(3)
        readonly property vector4d stopPositions: Qt.vector4d(box.stopPosition(0), box.stopPosition(1), box.stopPosition(2), box.stopPosition(3))
        readonly property real stopCount: Math.max(1, Math.min(4, box.stops.length))
        readonly property point gradientDirection: Qt.point(Math.cos(box.gradientAngle * Math.PI / 180), Math.sin(box.gradientAngle * Math.PI / 180))
        readonly property real borderWidth: box.borderWidth
        readonly property color borderColor: box.borderColor
        readonly property color shadowColor: box.shadowColor
        readonly property point shadowOffset: Qt.point(box.shadowOffsetX, box.shadowOffsetY)
        readonly property real shadowBlur: box.shadowBlur

        x: -box.shadowMargin
        y: -box.shadowMargin
        width: box.width + 2 * box.shadowMargin
        height: box.height + 2 * box.shadowMargin
        visible: !box.plain && status !== ShaderEffect.Error
        fragmentShader: "qrc:/shaders/roundedbox.frag.qsb"
    }
}

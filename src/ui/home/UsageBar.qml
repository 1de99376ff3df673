import QtQuick

// A rounded bar: a track and, from the left, a fill of `ratio` of the width.
Rectangle {
    id: root

    property real ratio: 0
    property color fillColor: "#FF34E1C4"
    property bool brandFill: false

    radius: height / 2
    color: "#FF22304F"

    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, root.ratio))
        height: parent.height
        radius: height / 2
        visible: width > 0
        color: root.fillColor
        gradient: root.brandFill ? brand : null

        Gradient {
            id: brand

            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: "#FF3B82F6"
            }

            GradientStop {
                position: 1
                color: "#FF22D3EE"
            }
        }
    }
}

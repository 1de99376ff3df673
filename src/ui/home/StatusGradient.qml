import QtQuick

// The band behind the status header: the page background fading into the
// status colour and out. It takes no input.
Rectangle {
    id: band

    property color accent: "#FF8A65"

    gradient: Gradient {
        GradientStop {
            position: 0
            color: Qt.rgba(0x0B / 255, 0x10 / 255, 0x20 / 255, 0.85)
        }
        GradientStop {
            position: 0.55
            color: Qt.rgba(band.accent.r, band.accent.g, band.accent.b, 0.10)
        }
        GradientStop {
            position: 1
            color: Qt.rgba(band.accent.r, band.accent.g, band.accent.b, 0)
        }
    }

    Behavior on accent  {
        ColorAnimation {
            duration: 600
        }
    }
}

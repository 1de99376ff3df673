import QtQuick

// The band behind the status header: the page background fading into the
// status colour and out, or (on the overview's globe card, which has no page
// background to blend with) the status colour alone fading out. It takes no
// input.
Rectangle {
    id: band

    property color accent: "#FF8A65"
    property bool fromBackground: true

    gradient: Gradient {
        GradientStop {
            position: 0
            color: band.fromBackground ? Qt.rgba(0x0B / 255, 0x10 / 255, 0x20 / 255, 0.85) : Qt.rgba(band.accent.r, band.accent.g, band.accent.b, 0.16)
        }
        GradientStop {
            position: 0.55
            color: Qt.rgba(band.accent.r, band.accent.g, band.accent.b, band.fromBackground ? 0.10 : 0.16 * 0.45)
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

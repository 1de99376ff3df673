import QtQuick
import Tovira

// The main button: a blue-to-cyan gradient, radius 16, a dark label or a
// spinner while busy. It acts only when enabled and not busy; disabled and
// idle it shows at half strength.
Item {
    id: button

    property string label
    property bool busy: false
    readonly property bool active: enabled && !busy

    signal clicked

    implicitHeight: 52
    implicitWidth: labelText.implicitWidth + 48
    opacity: enabled || busy ? 1 : 0.5
    KeyAction.onActivated: press()

    Accessible.role: Accessible.Button
    Accessible.name: label

    function press() {
        if (button.active)
            button.clicked();
    }

    FocusRing {
        controlRadius: 16
    }

    Rectangle {
        anchors.fill: parent
        radius: 16

        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: "#3B82F6"
            }

            GradientStop {
                position: 1
                color: "#22D3EE"
            }
        }
    }

    KitRipple {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.18)
        pressed: tap.pressed && button.active
        pressPoint: tap.point.position
    }

    AppText {
        id: labelText

        objectName: "primaryButtonLabel"
        anchors.centerIn: parent
        visible: !button.busy
        text: button.label
        size: 16
        weight: 700
        color: "#06121F"
        elide: Text.ElideRight
        width: Math.min(implicitWidth, button.width - 24)
        horizontalAlignment: Text.AlignHCenter
    }

    Spinner {
        objectName: "primaryButtonSpinner"
        anchors.centerIn: parent
        visible: button.busy
        running: visible
        width: 22
        height: 22
        color: "#06121F"
        strokeWidth: 2.4
    }

    // Taps reach the handler even when the button is busy, so they end here.
    TapHandler {
        id: tap

        enabled: button.enabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            if (button.active)
                button.clicked();
        }
    }
}

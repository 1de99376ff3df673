import QtQuick
import Tovira

// The connect button: the gradient while idle, an outlined stop button while
// connected, a spinner while the state is changing (then it takes no taps).
PressScale {
    id: button

    required property HomeViewModel model
    readonly property string look: model.powerLook

    signal tapped

    implicitHeight: 58
    pressedScale: 0.97
    enabled: model.powerEnabled

    Accessible.role: Accessible.Button
    Accessible.name: model.powerLabel

    // The two faces cross-fade, so that fill, border and glow change together.
    RoundedBox {
        anchors.fill: parent
        radius: 18
        opacity: button.look === "idle" ? 1 : 0
        visible: opacity > 0
        gradient: brand
        gradientAngle: 0
        shadowColor: "#594C8DFF"
        shadowBlur: 24
        shadowOffsetY: 8

        Behavior on opacity  {
            NumberAnimation {
                duration: 350
            }
        }

        BrandGradient {
            id: brand
        }
    }

    RoundedBox {
        anchors.fill: parent
        radius: 18
        opacity: button.look === "idle" ? 0 : 1
        visible: opacity > 0
        color: "#141B2E"
        borderWidth: 1
        borderColor: button.look === "connected" ? "#73FF8A65" : "#14FFFFFF"

        Behavior on opacity  {
            NumberAnimation {
                duration: 350
            }
        }

        Behavior on borderColor  {
            ColorAnimation {
                duration: 350
            }
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 10

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20

            Spinner {
                anchors.centerIn: parent
                width: 18
                height: 18
                color: "#34E1C4"
                strokeWidth: 2.2
                visible: button.look === "busy"
                running: visible
            }

            IconView {
                anchors.centerIn: parent
                visible: button.look !== "busy"
                name: "power"
                size: 20
                strokeWidth: 2.4
                color: button.look === "connected" ? "#FF8A65" : "#06121F"

                Behavior on color  {
                    ColorAnimation {
                        duration: 350
                    }
                }
            }
        }

        AppText {
            objectName: "powerLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.model.powerLabel
            size: 17
            weight: 700
            color: button.look === "connected" ? "#FFB199" : button.look === "busy" ? "#C9D2E8" : "#06121F"

            Behavior on color  {
                ColorAnimation {
                    duration: 350
                }
            }
            elide: Text.ElideRight
            width: Math.min(implicitWidth, button.width - 60)
        }
    }

    KeyAction.enabled: button.enabled
    KeyAction.onActivated: button.tapped()

    FocusRing {
        control: button
        controlRadius: 18
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        enabled: button.enabled
        onTapped: button.tapped()
    }
}

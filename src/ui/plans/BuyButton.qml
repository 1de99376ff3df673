import QtQuick
import Tovira

// The member plans' buy button: the kit's button, or for a premium tier one
// filled with the tier's gold with a dark label.
Item {
    id: button

    property string label
    property bool busy: false
    property bool premium: false
    property int level: 0
    readonly property var style: TierStyles.of(level)

    signal clicked

    implicitHeight: 54

    PrimaryButton {
        objectName: "buyPrimary"
        anchors.fill: parent
        visible: !button.premium
        enabled: button.enabled
        label: button.label
        busy: button.busy
        onClicked: button.clicked()
    }

    PressScale {
        id: gold

        objectName: "buyGold"
        anchors.fill: parent
        visible: button.premium
        KeyAction.enabled: !button.busy
        KeyAction.onActivated: button.clicked()
        opacity: button.enabled || button.busy ? 1 : 0.5

        RoundedBox {
            anchors.fill: parent
            radius: 16
            gradientAngle: 0

            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: button.style.gradientStart
                }

                GradientStop {
                    position: 1
                    color: button.style.gradientEnd
                }
            }

            AppText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 24)
                visible: !button.busy
                text: button.label
                size: 16
                weight: 700
                color: "#1A1206"
                elide: Text.ElideRight
            }

            Spinner {
                anchors.centerIn: parent
                visible: button.busy
                running: visible
                color: "#1A1206"
                strokeWidth: 2.4
            }

            FocusRing {
                control: gold
                controlRadius: 16
            }

            TapHandler {
                enabled: button.enabled && !button.busy && button.premium
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: button.clicked()
            }
        }
    }
}

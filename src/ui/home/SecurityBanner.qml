import QtQuick
import Tovira

// The unprotected network's reminder: fades in while rising 4 px, stays, fades
// out and then collapses until the status card shows a new banner.
Item {
    id: banner

    property bool mainland: false
    property bool hidden: false
    property real pulse: 0
    readonly property color accent: mainland ? "#FF8A65" : "#34E1C4"

    objectName: "securityBanner"
    implicitHeight: hidden ? 0 : pillBox.height + 10
    visible: !hidden

    SequentialAnimation {
        running: true
        onFinished: banner.hidden = true

        NumberAnimation {
            target: banner
            property: "pulse"
            from: 0
            to: 1
            duration: 600
            easing.type: Easing.OutCubic
        }
        PauseAnimation {
            duration: 3500
        }
        NumberAnimation {
            target: banner
            property: "pulse"
            to: 0
            duration: 1200
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    // Starts at the animation's `from`.
    property real lift

    NumberAnimation on lift  {
        from: 4
        to: 0
        duration: 600
    }

    Rectangle {
        id: pillBox

        anchors.horizontalCenter: parent.horizontalCenter
        y: 10 - banner.lift
        opacity: banner.pulse
        width: Math.min(row.implicitWidth + 24, banner.width)
        height: row.height + 12
        radius: height / 2
        color: "#D90C1322"
        border.width: 1
        border.color: Qt.rgba(banner.accent.r, banner.accent.g, banner.accent.b, 0.25)

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 6

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: banner.mainland ? "shield" : "lock"
                size: 13
                strokeWidth: 2
                color: Qt.rgba(banner.accent.r, banner.accent.g, banner.accent.b, 0.9)
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, banner.width - 24 - 19)
                text: banner.mainland ? qsTr("需要安全加密来保护您的安全") : qsTr("您处于自由网络，加密连接也能保护您的隐私")
                size: 12
                color: "#C9D2E8"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}

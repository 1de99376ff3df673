import QtQuick
import Tovira

// The three measuring phases as bars that fill while each one runs.
Row {
    id: bar

    property var segments: [0, 0, 0]

    spacing: 8

    Repeater {
        model: [
            { label: qsTr("延迟"), color: "#FFC857" },
            { label: qsTr("下载"), color: "#34E1C4" },
            { label: qsTr("上传"), color: "#B79CFF" }
        ]

        delegate: Column {
            id: segment

            required property var modelData
            required property int index
            readonly property real fill: bar.segments[index] ?? 0

            width: (bar.width - 2 * bar.spacing) / 3
            spacing: 5

            Rectangle {
                width: parent.width
                height: 4
                radius: 2
                color: "#1B2440"

                Rectangle {
                    objectName: "phaseSegmentFill" + segment.index
                    height: parent.height
                    radius: 2
                    color: segment.modelData.color
                    width: parent.width * Math.max(0, Math.min(1, segment.fill))

                    Behavior on width {
                        NumberAnimation {
                            duration: 300
                        }
                    }
                }
            }

            AppText {
                text: segment.modelData.label
                size: 11
                weight: 500
                color: segment.fill > 0 ? "#C9D2E8" : "#5A6785"
            }
        }
    }
}

import QtQuick
import Tovira

// The invitation rules, numbered, in a bottom sheet.
Item {
    id: sheet

    property var rules: []

    signal closeRequested

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column

        x: 24
        y: 20
        width: parent.width - 48
        spacing: 14

        AppText {
            text: qsTr("邀请规则")
            size: 18
            weight: 700
        }

        Repeater {
            model: sheet.rules

            Item {
                required property string modelData
                required property int index

                width: column.width
                height: Math.max(22, line.implicitHeight)

                Rectangle {
                    id: number

                    width: 22
                    height: 22
                    radius: 11
                    color: "#264C8DFF"

                    AppText {
                        anchors.centerIn: parent
                        text: index + 1
                        size: 11
                        color: "#7FB0FF"
                    }
                }

                AppText {
                    id: line

                    anchors.left: number.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    text: modelData
                    size: 13
                    weight: 500
                    color: "#C7CEDD"
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}

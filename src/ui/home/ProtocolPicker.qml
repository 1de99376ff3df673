import QtQuick
import Tovira

// The protocol picker's content; it follows the state while open.
Item {
    id: picker

    required property HomeViewModel model

    signal closeRequested

    function close() {
        closeRequested();
    }

    objectName: "protocolPicker"
    implicitHeight: column.implicitHeight + 16 + 18

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 18
        anchors.bottomMargin: 16
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: parent.width
            spacing: 0

            AppText {
                width: parent.width
                text: qsTr("连接协议")
                size: 18
                weight: 700
                elide: Text.ElideRight
            }

            Item {
                width: 1
                height: 4
            }

            AppText {
                width: parent.width
                text: qsTr("不确定选哪个就用「智能选择」，连不上会自动换下一个")
                size: 12.5
                color: "#94A0BD"
                wrapMode: Text.Wrap
            }

            Item {
                width: 1
                height: 12
            }

            Repeater {
                model: picker.model.protocolOptions

                ProtocolOptionView {
                    required property var modelData

                    width: column.width
                    option: modelData
                    objectName: "protocolOption_" + modelData.key
                    onTapped: HomeHandlers.pickProtocol(modelData.key, picker)
                }
            }
        }
    }
}

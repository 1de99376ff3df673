import QtQuick
import Tovira

// The protocol preference; a tap opens its picker.
AppCard {
    id: row

    required property HomeViewModel model

    objectName: "protocolRow"
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    implicitHeight: 48
    tappable: true
    onTapped: Kit.openSheet(picker, {
            "model": row.model
        }, {
            "maxHeightRatio": 0.8,
            "radius": 26
        })

    Component {
        id: picker

        ProtocolPicker {
        }
    }

    Item {
        anchors.fill: parent

        IconView {
            id: glyph

            anchors.verticalCenter: parent.verticalCenter
            name: "server"
            size: 17
            color: "#7FB0FF"
        }

        AppText {
            id: caption

            anchors.left: glyph.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("连接协议")
            size: 14
            color: "#94A0BD"
            width: Math.min(implicitWidth, parent.width / 2 - 30)
            elide: Text.ElideRight
        }

        AppText {
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            width: Math.min(implicitWidth, parent.width - caption.width - glyph.width - 50)
            text: row.model.protocolText
            size: 14
            elide: Text.ElideRight
        }

        IconView {
            id: chevron

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron"
            size: 16
            color: "#94A0BD"
        }
    }
}

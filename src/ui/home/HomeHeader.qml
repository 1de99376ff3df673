import QtQuick
import Tovira

// The logo tile, the product name and the support button.
Item {
    id: header

    implicitHeight: 44

    RoundedBox {
        id: logo

        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 11
        gradient: BrandGradient {
        }

        IconView {
            anchors.centerIn: parent
            name: "wave"
            size: 22
            color: "#06121F"
            strokeWidth: 2.4
        }
    }

    AppText {
        anchors.left: logo.right
        anchors.leftMargin: 10
        anchors.right: support.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Tovira")
        size: 18
        weight: 700
        font.letterSpacing: 0.5
        elide: Text.ElideRight
    }

    SupportButton {
        id: support

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}

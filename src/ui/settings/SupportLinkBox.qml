import QtQuick
import Tovira

// The support group's link under the caption "官方群", with a copy button.
RoundedBox {
    id: box

    signal copyRequested

    implicitHeight: 64
    radius: 14
    color: "#0F1526"
    borderWidth: 1
    borderColor: "#14FFFFFF"

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: copyButton.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            text: qsTr("官方群")
            size: 12
            weight: 500
            color: "#94A0BD"
        }

        AppText {
            width: parent.width
            text: SupportActions.groupLinkText
            size: 14
            elide: Text.ElideRight
        }
    }

    Row {
        id: copyButton

        objectName: "supportCopy"
        KeyAction.onActivated: box.copyRequested()
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "copy"
            size: 16
            color: "#7DD3FC"
            strokeWidth: 2
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("复制")
            size: 14
            color: "#7DD3FC"
        }

        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: box.copyRequested()
        }
    }

    FocusRing {
        control: copyButton
        controlRadius: 6
    }
}

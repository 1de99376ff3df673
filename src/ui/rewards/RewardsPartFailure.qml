import QtQuick
import Tovira

// The place of a part of the rewards page whose data did not load: a spinner
// while it loads again, else the failure text above its own "重试".
AppCard {
    id: card

    property string text
    property bool busy: false

    signal retry

    padding: 18
    implicitHeight: busy ? 86 : column.implicitHeight + topPadding + bottomPadding

    Spinner {
        anchors.centerIn: parent
        visible: card.busy
        running: visible && card.visible
        width: 24
        height: 24
    }

    Column {
        id: column

        width: parent.width
        visible: !card.busy
        spacing: 8

        AppText {
            objectName: card.objectName + "Text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.text
            size: 14
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.Wrap
        }

        RewardsTextButton {
            objectName: card.objectName + "Retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("重试")
            onClicked: card.retry()
        }
    }
}

import QtQuick
import QtQuick.Controls
import Tovira

// Asks before the commission moves to the balance. "确定" answers accepted,
// "取消" and every other way of closing answer rejected.
Popup {
    id: dialog

    property string message

    signal accepted
    signal rejected

    property bool answered: false

    objectName: "transferConfirm"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 48)
    padding: 22
    onClosed: {
        if (!answered)
            dialog.rejected();
    }

    function answer(accept) {
        answered = true;
        close();
        if (accept)
            dialog.accepted();
        else
            dialog.rejected();
    }

    Overlay.modal: Rectangle {
        color: "#99000000"
    }

    background: Rectangle {
        radius: 20
        color: "#141B2E"
        border.color: "#1FFFFFFF"
        border.width: 1
    }

    contentItem: Column {
        spacing: 14

        AppText {
            text: qsTr("转为余额")
            size: 17
            weight: 700
        }

        AppText {
            width: parent.width
            text: dialog.message
            size: 14
            weight: 500
            color: "#C7CEDD"
            wrapMode: Text.Wrap
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            RewardsTextButton {
                objectName: "transferCancel"
                text: qsTr("取消")
                color: "#94A0BD"
                size: 14
                onClicked: dialog.answer(false)
            }

            RewardsTextButton {
                objectName: "transferOk"
                text: qsTr("确定")
                size: 14
                onClicked: dialog.answer(true)
            }
        }
    }
}

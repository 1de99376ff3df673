import QtQuick
import QtQuick.Controls
import Tovira

// Waits for the user to pay an order: the text to copy or the page to reopen,
// and "我已支付", which asks the panel. A tap outside does not close it;
// Escape and "稍后再说" answer not paid.
Popup {
    id: dialog

    // The dialog's view-model, gone once the purchase took the answer.
    required property PaymentWaitViewModel wait
    readonly property bool hasCopyText: wait ? wait.hasCopyText : false
    readonly property string copyText: wait ? wait.copyText : ""
    readonly property bool hasPaymentUrl: wait ? wait.hasPaymentUrl : false
    readonly property bool checking: wait ? wait.checking : false
    readonly property string statusMessage: wait ? wait.statusMessage : ""

    parent: Overlay.overlay
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 24
    onClosed: {
        if (wait)
            wait.dismiss();
        destroy();
    }

    // A paid answer closes the dialog from the view-model's side.
    Connections {
        function onAnswered() {
            dialog.close();
        }

        target: dialog.wait
    }

    Overlay.modal: Rectangle {
        color: "#99000000"
    }

    background: Rectangle {
        radius: 22
        color: "#141B2E"
        border.width: 1
        border.color: "#1FFFFFFF"
    }

    contentItem: Column {
        objectName: "paymentWaitDialog"
        spacing: 14

        AppText {
            text: qsTr("完成支付")
            size: 18
            weight: 700
        }

        AppText {
            width: parent.width
            text: qsTr("请在打开的支付页面完成付款，然后回到这里点「我已支付」。")
            size: 13.5
            weight: 500
            color: "#B8C2DC"
            wrapMode: Text.WordWrap
        }

        Rectangle {
            width: parent.width
            visible: dialog.hasCopyText
            height: copyField.implicitHeight + 24
            radius: 12
            color: "#0B1120"

            TextEdit {
                id: copyField

                objectName: "paymentCopyText"
                x: 12
                y: 12
                width: parent.width - 24
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                text: dialog.copyText
                color: "#EEF2FF"
                selectionColor: "#664C8DFF"
                font.family: "Sora"
                font.pixelSize: 13
            }
        }

        TextAction {
            objectName: "paymentCopyButton"
            visible: dialog.hasCopyText
            icon: "receipt"
            label: qsTr("复制")
            onClicked: if (dialog.wait)
                dialog.wait.copy()
        }

        TextAction {
            objectName: "paymentReopenButton"
            visible: dialog.hasPaymentUrl
            icon: "external"
            label: qsTr("重新打开支付页面")
            onClicked: if (dialog.wait)
                dialog.wait.reopenPaymentPage()
        }

        AppText {
            objectName: "paymentStatusMessage"
            width: parent.width
            visible: text.length > 0
            text: dialog.statusMessage
            size: 13
            color: "#FFB199"
            wrapMode: Text.WordWrap
        }

        Item {
            width: parent.width
            height: 44

            TextAction {
                objectName: "paymentLaterButton"
                anchors.right: paidButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("稍后再说")
                color: "#94A0BD"
                onClicked: dialog.close()
            }

            PrimaryButton {
                id: paidButton

                objectName: "paymentPaidButton"
                anchors.right: parent.right
                width: 120
                height: 44
                label: qsTr("我已支付")
                busy: dialog.checking
                onClicked: if (dialog.wait)
                    dialog.wait.checkNow()
            }
        }
    }
}

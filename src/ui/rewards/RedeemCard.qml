import QtQuick
import QtQuick.Controls
import Tovira

// The code field with its button, and the coupon saved for the next order.
AppCard {
    id: card

    required property RewardsPageState pageState

    padding: 16
    implicitHeight: content.implicitHeight + 32

    Connections {
        function onRedeemFinished() {
            field.focus = false;
        }

        target: card.pageState
    }

    Column {
        id: content

        width: parent.width
        spacing: 12

        Row {
            width: parent.width
            spacing: 10

            TextField {
                id: field

                objectName: "redeemField"
                onActiveFocusChanged: {
                    if (activeFocus)
                        TabOrder.reveal(field);
                }
                width: parent.width - button.width - 10
                height: 48
                text: card.pageState.redeemText
                placeholderText: qsTr("输入兑换码 / 优惠码")
                placeholderTextColor: Theme.inputHint
                color: "#EEF2FF"
                font.family: "Sora"
                font.pixelSize: 15
                leftPadding: 14
                inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                cursorDelegate: TextCursor {}
                onTextEdited: card.pageState.redeemText = text
                onAccepted: {
                    if (!card.pageState.redeeming)
                        card.pageState.redeem();
                }

                background: Rectangle {
                    radius: Theme.inputRadius
                    color: Theme.inputFill
                    border.color: field.activeFocus ? Theme.inputFocusBorder : Theme.inputBorder
                    border.width: field.activeFocus ? Theme.inputFocusBorderWidth : Theme.inputBorderWidth
                }
            }

            PrimaryButton {
                id: button

                objectName: "redeemButton"
                width: Math.max(88, implicitWidth)
                height: 48
                label: qsTr("兑换")
                busy: card.pageState.redeeming
                enabled: !card.pageState.redeeming
                onClicked: card.pageState.redeem()
            }
        }

        Row {
            visible: card.pageState.savedCouponText !== ""
            width: parent.width
            spacing: 6

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 14
                color: "#6FF0D8"
            }

            AppText {
                objectName: "savedCoupon"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20
                text: card.pageState.savedCouponText
                size: 12
                color: "#6FF0D8"
                wrapMode: Text.Wrap
            }
        }
    }
}

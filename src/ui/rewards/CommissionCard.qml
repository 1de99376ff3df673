import QtQuick
import Tovira

// The commission: what can be withdrawn, what was earned, the paying friends,
// and the two ways to use it.
AppCard {
    id: card

    required property RewardsPageState pageState

    padding: 16
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content

        width: parent.width
        spacing: 14

        // The rate gives the title the room it needs and wraps between words.
        Item {
            width: parent.width
            height: Math.max(24, rate.height)

            Row {
                id: titleRow

                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                IconView {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "wallet"
                    size: 18
                    color: "#FFC857"
                }

                AppText {
                    objectName: "commissionTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("我的佣金")
                    size: 16
                    weight: 700
                }
            }

            AppText {
                id: rate

                objectName: "commissionRate"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - titleRow.width - 12)
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                text: card.pageState.commissionRateText
                size: 12
                weight: 500
                color: "#94A0BD"
            }
        }

        Row {
            width: parent.width

            Repeater {
                model: [{
                        "value": card.pageState.balanceText,
                        "caption": qsTr("可提现")
                    }, {
                        "value": card.pageState.commissionTotalText,
                        "caption": qsTr("累计获得")
                    }, {
                        "value": card.pageState.paidFriendsText,
                        "caption": qsTr("付费好友")
                    }]

                Column {
                    required property var modelData

                    width: parent.width / 3
                    spacing: 4

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.value
                        size: 18
                        weight: 700
                    }

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.caption
                        size: 11
                        weight: 500
                        color: "#94A0BD"
                    }
                }
            }
        }

        Row {
            width: parent.width
            spacing: 10

            Repeater {
                model: [{
                        "name": "transferButton",
                        "label": qsTr("转为余额")
                    }, {
                        "name": "withdrawButton",
                        "label": qsTr("申请提现")
                    }]

                Rectangle {
                    required property var modelData
                    required property int index

                    objectName: modelData.name
                    width: (parent.width - 10) / 2
                    height: 36
                    radius: 12
                    color: index === 0 ? "#264C8DFF" : "#14FFFFFF"

                    AppText {
                        anchors.centerIn: parent
                        text: modelData.label
                        size: 13
                        color: index === 0 ? "#7FB0FF" : "#EEF2FF"
                    }

                    KeyAction.onActivated: index === 0 ? card.pageState.requestTransfer() : card.pageState.withdraw()

                    FocusRing {
                        controlRadius: 12
                    }

                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: index === 0 ? card.pageState.requestTransfer() : card.pageState.withdraw()
                    }
                }
            }
        }

        AppText {
            width: parent.width
            text: qsTr("余额可直接购买套餐；提现请联系客服（USDT）。")
            size: 11
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.Wrap
        }
    }
}

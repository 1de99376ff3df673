import QtQuick
import Tovira

// This month's check-in traffic beside the withdrawable commission.
AppCard {
    id: card

    property string monthText
    property string balanceText

    padding: 18
    implicitHeight: 86

    Row {
        anchors.fill: parent

        Repeater {
            model: [{
                    "caption": qsTr("本月签到领到"),
                    "value": card.monthText,
                    "color": "#6FF0D8"
                }, {
                    "caption": qsTr("可提现佣金"),
                    "value": card.balanceText,
                    "color": "#FFC857"
                }]

            Column {
                required property var modelData

                width: parent.width / 2
                spacing: 6

                AppText {
                    text: modelData.caption
                    size: 12
                    weight: 500
                    color: "#94A0BD"
                }

                AppText {
                    text: modelData.value
                    size: 22
                    weight: 700
                    color: modelData.color
                }
            }
        }
    }
}

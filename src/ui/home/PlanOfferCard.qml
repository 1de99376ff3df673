import QtQuick
import Tovira

// The plan card of an account without a plan: an invitation to the plans tab.
AppCard {
    id: root

    signal openPlans

    padding: 16
    borderColor: "#593B82F6"
    tappable: true
    onTapped: root.openPlans()

    gradient: Gradient {
        orientation: Gradient.Horizontal

        GradientStop {
            position: 0
            color: "#383B82F6"
        }

        GradientStop {
            position: 1
            color: "#1A22D3EE"
        }
    }

    Row {
        id: row

        width: root.width - 32
        spacing: 12

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "crown"
            size: 22
            color: "#FFFFC857"
        }

        Column {
            width: row.width - 22 - 24 - go.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            AppText {
                width: parent.width
                text: qsTr("开通会员，一键畅游")
                size: 15
                elide: Text.ElideRight
            }

            AppText {
                width: parent.width
                text: qsTr("选择适合你的套餐")
                size: 12
                weight: 400
                color: "#FF94A0BD"
                elide: Text.ElideRight
            }
        }

        AppText {
            id: go

            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("去看看")
            size: 13
            color: "#FF7FB0FF"
        }
    }
}

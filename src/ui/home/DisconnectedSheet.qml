import QtQuick
import Tovira

// The ended session: how long, how much, the unencrypted network's warning and
// the way back.
Column {
    id: sheet

    required property SessionSheetModel model
    readonly property bool urgent: model.mainland || model.proxyNotRestored
    readonly property color warnAccent: urgent ? "#FF8A65" : "#34E1C4"

    signal closeTapped
    signal reconnectTapped

    spacing: 0

    DetailRow {
        width: parent.width
        title: qsTr("已断开连接")
        subtitle: qsTr("你的网络现在没有加密")
        accent: "#FFB199"
        onCloseTapped: sheet.closeTapped()

        IconView {
            anchors.centerIn: parent
            name: "lockOpen"
            size: 20
            color: "#FFC857"
            strokeWidth: 2
        }
    }

    SectionTitle {
        text: qsTr("本次连接")
    }

    Row {
        width: parent.width
        spacing: 8

        SessionTile {
            objectName: "durationTile"
            width: (sheet.width - 16) / 3
            label: qsTr("时长")
            value: sheet.model.durationText
        }

        SessionTile {
            objectName: "downTile"
            width: (sheet.width - 16) / 3
            label: qsTr("下载")
            value: sheet.model.downText
        }

        SessionTile {
            objectName: "upTile"
            width: (sheet.width - 16) / 3
            label: qsTr("上传")
            value: sheet.model.upText
        }
    }

    Item {
        width: 1
        height: 10
    }

    DetailsCard {
        width: parent.width

        DetailLine {
            width: parent.width
            label: qsTr("节点")
            value: sheet.model.recordNode
        }

        DetailLine {
            width: parent.width
            label: qsTr("平均延迟")
            value: sheet.model.hasAverageLatency ? "" : "—"

            LatencyBadge {
                objectName: "sheetLatencyBadge"
                latency: sheet.model.hasAverageLatency ? sheet.model.averageLatency : null
            }
        }

        DetailLine {
            width: parent.width
            label: qsTr("当前 IP")
            value: sheet.model.hasCurrentAddress ? "" : "—"
            last: true

            MaskedIpText {
                visible: sheet.model.hasCurrentAddress
                text: sheet.model.currentAddress
                size: 14
            }
        }
    }

    Item {
        width: 1
        height: 12
    }

    Rectangle {
        width: parent.width
        height: warning.implicitHeight + 24
        radius: 14
        color: Qt.rgba(sheet.warnAccent.r, sheet.warnAccent.g, sheet.warnAccent.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(sheet.warnAccent.r, sheet.warnAccent.g, sheet.warnAccent.b, 0.28)

        IconView {
            id: warnIcon

            x: 12
            y: 14
            name: sheet.urgent ? "shield" : "lock"
            size: 16
            color: sheet.warnAccent
        }

        AppText {
            id: warning

            objectName: "warningText"
            anchors.left: warnIcon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            text: sheet.model.warningText
            size: 12.5
            weight: 500
            color: "#C9D2E8"
            lineHeight: 12.5 * 1.5
            wrapMode: Text.Wrap
        }
    }

    Item {
        width: 1
        height: 14
    }

    PressScale {
        width: parent.width
        implicitHeight: 50
        pressedScale: 0.97

        PrimaryButton {
            objectName: "reconnectButton"
            anchors.fill: parent
            label: qsTr("重新连接")
            onClicked: sheet.reconnectTapped()
        }
    }

    Item {
        width: parent.width
        height: 44

        TextLink {
            objectName: "laterButton"
            anchors.centerIn: parent
            text: qsTr("稍后再说")
            weight: 500
            color: "#94A0BD"
            onClicked: sheet.closeTapped()
        }
    }
}

import QtQuick
import Tovira

// The connection's details, opened on the compact home page when it comes up.
Column {
    id: sheet

    required property SessionSheetModel model

    signal closeTapped

    spacing: 0

    DetailRow {
        width: parent.width
        title: qsTr("已安全连接")
        subtitle: sheet.model.nodeTitle
        accent: "#6FF0D8"
        onCloseTapped: sheet.closeTapped()

        AppText {
            anchors.centerIn: parent
            text: "🌐"
            size: 22
        }
    }

    Item {
        width: 1
        height: 14
    }

    // My IP without the tunnel, and the exit IP.
    Rectangle {
        width: parent.width
        height: 66
        radius: 14
        color: "#0B1020"
        border.width: 1
        border.color: "#12FFFFFF"

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: arrow.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            AppText {
                text: qsTr("我的 IP")
                size: 11.5
                color: "#94A0BD"
                weight: 500
            }

            MaskedIpText {
                visible: sheet.model.hasHomeAddress
                text: sheet.model.homeAddress
                size: 14.5
            }

            AppText {
                visible: !sheet.model.hasHomeAddress
                text: "—"
                size: 14.5
            }
        }

        IconView {
            id: arrow

            anchors.centerIn: parent
            name: "chevron"
            size: 18
            color: "#34E1C4"
            strokeWidth: 2.2
        }

        Column {
            anchors.left: arrow.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            AppText {
                text: qsTr("当前 IP")
                size: 11.5
                color: "#94A0BD"
                weight: 500
            }

            AppText {
                objectName: "currentIp"
                width: parent.width
                text: sheet.model.currentAddress
                size: 14.5
                elide: Text.ElideRight
            }
        }
    }

    SectionTitle {
        text: qsTr("连接详情")
    }

    DetailsCard {
        width: parent.width

        DetailLine {
            width: parent.width
            label: qsTr("已连接")
            value: sheet.model.elapsed
        }

        DetailLine {
            width: parent.width
            label: qsTr("国家 / 地区")
            value: sheet.model.country
        }

        DetailLine {
            width: parent.width
            visible: sheet.model.hasLoad
            label: qsTr("线路状态")

            LoadBadge {
                objectName: "sheetLoadBadge"
                load: sheet.model.load
            }
        }

        DetailLine {
            width: parent.width
            label: qsTr("延迟")

            // Only one of the two is shown; the row sizes itself to it.
            Row {
                AppText {
                    objectName: "latencyMeasuring"
                    visible: !sheet.model.hasLatency
                    text: qsTr("测量中…")
                    size: 14
                    color: "#94A0BD"
                }

                LatencyBadge {
                    objectName: "sheetLatencyBadge"
                    latency: sheet.model.hasLatency ? sheet.model.latency : null
                }
            }
        }

        DetailLine {
            width: parent.width
            label: qsTr("协议")
            value: sheet.model.protocol
        }

        DetailLine {
            width: parent.width
            label: qsTr("分流")
            value: sheet.model.routeModeText
            last: true
        }
    }

    SectionTitle {
        visible: sheet.model.services.length > 0
        text: qsTr("可解锁（实测）")
    }

    StreamingChips {
        objectName: "sheetStreamingChips"
        width: parent.width
        wrap: true
        visible: sheet.model.services.length > 0
        services: sheet.model.services
        maxVisible: 6
    }
}

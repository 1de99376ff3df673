import QtQuick
import QtQuick.Controls.Basic
import Tovira

// One node: flag, name with its tags and services, latency and load, star.
// A tap selects it, a long press toggles the favourite.
Item {
    id: row

    property string name
    property string displayName
    property var country: null
    property bool current: false
    property bool favorite: false
    property bool recommended: false
    property bool free: false
    property bool mainlandRoute: false
    property var services: []
    property var latency: null
    property var load: null
    readonly property bool hasLoad: row.load !== null && row.load !== undefined
    readonly property bool hasLatency: row.latency !== null && row.latency !== undefined

    signal select
    signal toggleFavorite
    signal longPressed

    implicitHeight: Math.max(flag.height, info.implicitHeight, figures.implicitHeight) + 20

    Rectangle {
        anchors.fill: parent
        color: row.current ? "#1F4C8DFF" : "transparent"

        Behavior on color  {
            ColorAnimation {
                duration: 200
            }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: "#0DFFFFFF"
    }
    KeyAction.onActivated: row.select()

    FocusRing {
        anchors.margins: 3
        controlRadius: 9
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.select()
        onPressAndHold: row.longPressed()
    }

    FlagTile {
        id: flag

        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        country: row.country
        size: 38
    }
    Column {
        id: info

        anchors.left: flag.right
        anchors.leftMargin: 12
        anchors.right: figures.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Row {
            id: nameLine

            width: parent.width
            spacing: 6

            AppText {
                objectName: "nodeName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, nameLine.width - (tags.width > 0 ? tags.width + 6 : 0))
                text: row.displayName
                size: 14.5
                weight: row.current ? 600 : 500
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            Row {
                id: tags

                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                NodeMiniTag {
                    visible: row.current
                    text: qsTr("当前")
                    color: "#7FB0FF"
                }
                RecommendBadge {
                    objectName: "recommendBadge"
                    visible: !row.current && row.recommended
                }
                NodeMiniTag {
                    visible: row.free
                    text: qsTr("免费")
                    color: "#6FF0D8"
                }
                NodeMiniTag {
                    visible: row.mainlandRoute
                    text: qsTr("国内加速")
                    color: "#FFB199"
                }
            }
        }
        StreamingChips {
            objectName: "nodeStreamingChips"
            width: parent.width
            wrap: true
            visible: row.services.length > 0
            services: row.services
            maxVisible: 2
        }
    }
    Column {
        id: figures

        anchors.right: star.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Row {
            anchors.right: parent.right
            spacing: 6

            LatencyDot {
                anchors.verticalCenter: parent.verticalCenter
                latency: row.latency
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.hasLatency
                text: "—"
                size: 13
                color: "#5A6785"
            }
            LatencyBadge {
                objectName: "latencyBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.hasLatency
                latency: row.latency
            }
        }
        LoadBadge {
            anchors.right: parent.right
            visible: row.hasLoad
            load: row.hasLoad ? row.load : 0
        }
    }
    Item {
        id: star

        objectName: "favoriteStar"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34

        IconView {
            anchors.centerIn: parent
            name: row.favorite ? "starFilled" : "star"
            size: 16
            color: row.favorite ? "#FFC857" : "#5A6785"
            strokeWidth: 1.8
        }
        KeyAction.onActivated: row.toggleFavorite()

        FocusRing {
            controlRadius: 14
        }

        MouseArea {
            id: starArea

            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.toggleFavorite()
            ToolTip.visible: starArea.containsMouse
            ToolTip.delay: 500
            ToolTip.text: row.favorite ? qsTr("取消收藏") : qsTr("收藏")
        }
    }
}

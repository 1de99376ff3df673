import QtQuick
import Tovira

// The wide layout's tab column: the product header, one item per tab and,
// with a subscription, the account card.
Rectangle {
    id: bar

    property int index: 0

    signal select(int tab)

    objectName: "sideBar"
    implicitWidth: 220
    color: "#0E1426"

    // The faint line on the right side.
    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: "#12FFFFFF"
    }

    Column {
        id: tabColumn

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        anchors.topMargin: 22
        spacing: 6

        Row {
            spacing: 10
            bottomPadding: 18

            Item {
                width: 36
                height: 36

                RoundedBox {
                    anchors.fill: parent
                    radius: 11
                    visible: !icon.available
                    gradientAngle: 45
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: "#3B82F6"
                        }
                        GradientStop {
                            position: 1
                            color: "#22D3EE"
                        }
                    }
                }

                // The picture's corners are cut round like the tile it replaces.
                RoundedPicture {
                    id: icon

                    objectName: "productIcon"
                    anchors.fill: parent
                    source: account.productIcon
                    radius: 11
                    visible: available
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                AppText {
                    text: qsTr("Tovira")
                    size: 16
                    weight: 700
                }

                AppText {
                    text: qsTr("电脑版")
                    size: 11.5
                    color: "#94A0BD"
                    weight: 400
                }
            }
        }

        Repeater {
            model: [{
                    "label": qsTr("连接"),
                    "icon": "bolt",
                    "tab": MainTab.Home
                }, {
                    "label": qsTr("节点"),
                    "icon": "globe",
                    "tab": MainTab.Nodes
                }, {
                    "label": qsTr("套餐"),
                    "icon": "gem",
                    "tab": MainTab.Plans
                }, {
                    "label": qsTr("福利"),
                    "icon": "gift",
                    "tab": MainTab.Rewards
                }, {
                    "label": qsTr("我的"),
                    "icon": "user",
                    "tab": MainTab.Me
                }]

            SideBarItem {
                required property var modelData
                required property int index

                width: tabColumn.width
                label: modelData.label
                icon: modelData.icon
                selected: bar.index === modelData.tab
                objectName: "sideBarItem" + index
                onTapped: bar.select(modelData.tab)
            }
        }
    }

    SideBarAccount {
        id: account
    }

    SideBarAccountCard {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onTapped: bar.select(MainTab.Me)
    }
}

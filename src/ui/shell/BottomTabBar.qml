import QtQuick
import Tovira

// The narrow layout's tab bar: five equal items.
Rectangle {
    id: bar

    property int index: 0

    signal select(int tab)

    objectName: "bottomTabBar"
    implicitHeight: 64
    color: "#0E1426"

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: "#12FFFFFF"
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: [{
                    "label": qsTr("首页"),
                    "icon": "home",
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

            BottomTabItem {
                required property var modelData
                required property int index

                width: bar.width / 5
                height: bar.height
                label: modelData.label
                icon: modelData.icon
                selected: bar.index === modelData.tab
                objectName: "bottomTab" + index
                onTapped: bar.select(modelData.tab)
            }
        }
    }
}

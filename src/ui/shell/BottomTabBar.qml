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
                    "icon": "home"
                }, {
                    "label": qsTr("节点"),
                    "icon": "globe"
                }, {
                    "label": qsTr("套餐"),
                    "icon": "gem"
                }, {
                    "label": qsTr("福利"),
                    "icon": "gift"
                }, {
                    "label": qsTr("我的"),
                    "icon": "user"
                }]

            BottomTabItem {
                required property var modelData
                required property int index

                width: bar.width / 5
                height: bar.height
                label: modelData.label
                icon: modelData.icon
                selected: bar.index === index
                objectName: "bottomTab" + index
                onTapped: bar.select(index)
            }
        }
    }
}

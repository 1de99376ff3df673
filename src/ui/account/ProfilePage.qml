import QtQuick
import QtQuick.Controls
import Tovira

// The profile tab: the profile itself, with the pages its rows push (settings,
// speed test, orders) on a stack of its own.
Item {
    id: page

    property ProfilePageModel model: ProfilePageModel {
    }

    objectName: "profilePage"

    StackView {
        id: stack

        objectName: "profileStack"
        anchors.fill: parent
        initialItem: body
    }

    Component {
        id: body

        ProfileBody {
            model: page.model
            onSettingsRequested: stack.push(settingsPage)
            onSpeedTestRequested: stack.push(speedTestPage)
            onOrdersRequested: {
                const orders = page.model.pageAddress("OrdersPage");
                if (orders.toString().length > 0)
                    stack.push(pushedPage, {
                            "title": qsTr("订单记录"),
                            "page": Qt.createComponent(orders)
                        });
            }
        }
    }

    Component {
        id: settingsPage

        SettingsPage {
            canGoBack: true
            onBackRequested: stack.pop()
        }
    }

    Component {
        id: speedTestPage

        PushedPage {
            title: qsTr("网络测速")
            page: speedTest
            onBack: stack.pop()
        }
    }

    Component {
        id: speedTest

        SpeedTestPage {
            autoRun: false
        }
    }

    Component {
        id: pushedPage

        PushedPage {
            onBack: stack.pop()
        }
    }
}

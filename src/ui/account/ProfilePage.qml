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
            onOrdersRequested: stack.push(ordersPage)
        }
    }

    Component {
        id: settingsPage

        SettingsPage {
            canGoBack: true
            onBackRequested: stack.pop()
        }
    }

    // The speed-test page brings its own title bar and back button.
    Component {
        id: speedTestPage

        SpeedTestPage {
            autoRun: false
            onBackRequested: stack.pop()
        }
    }

    Component {
        id: ordersPage

        PushedPage {
            title: qsTr("订单记录")
            page: orders
            onBack: stack.pop()
        }
    }

    Component {
        id: orders

        OrdersPage {
            objectName: "ordersPage"
        }
    }
}

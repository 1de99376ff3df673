import QtQuick
import Tovira

// The user's orders as the panel lists them, with loading, failed (with a
// retry) and empty states; pull to refresh reloads. The profile page pushes it
// under its own title bar ("订单记录" and the back button).
Item {
    id: page

    readonly property OrdersViewModel viewModel: vm

    OrdersViewModel {
        id: vm
    }

    Component.onCompleted: vm.refresh()

    Item {
        anchors.fill: parent

        Spinner {
            objectName: "ordersSpinner"
            anchors.centerIn: parent
            visible: vm.state === OrdersViewModel.Loading
            running: visible
            width: 28
            height: 28
        }

        Column {
            objectName: "ordersFailed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            visible: vm.state === OrdersViewModel.Failed
            spacing: 8

            AppText {
                objectName: "ordersError"
                width: parent.width
                text: vm.errorText
                size: 14
                weight: 500
                color: "#94A0BD"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }

            TextAction {
                objectName: "ordersRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: qsTr("重试")
                onClicked: vm.refresh()
            }
        }

        Column {
            objectName: "ordersEmpty"
            anchors.centerIn: parent
            visible: vm.state === OrdersViewModel.Empty
            spacing: 12

            IconView {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "receipt"
                size: 48
                color: "#5A6785"
                strokeWidth: 1.6
            }

            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("还没有订单")
                size: 14
                weight: 500
                color: "#94A0BD"
            }
        }

        ListView {
            id: list

            objectName: "ordersList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: vm.state === OrdersViewModel.Loaded
            model: vm.orders
            spacing: 10
            clip: true
            bottomMargin: 16
            onDragEnded: {
                if (contentY < originY - 72)
                    vm.refresh();
            }

            delegate: OrderRow {
                width: list.width
            }
        }
    }
}

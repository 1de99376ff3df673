import QtQuick
import QtQuick.Controls
import Tovira

// The user's orders as the panel lists them, with loading, failed (with a
// retry) and empty states; pull to refresh reloads.
Item {
    id: page

    readonly property OrdersViewModel viewModel: vm

    // The back button; a page stack that holds the page also pops it.
    signal closeRequested

    OrdersViewModel {
        id: vm

        currencySymbol: AppState.currencySymbol
    }

    Component.onCompleted: vm.refresh()

    Item {
        id: bar

        width: parent.width
        height: 60

        Rectangle {
            id: back

            objectName: "ordersBack"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 12
            color: backTap.pressed ? "#1FFFFFFF" : "#0FFFFFFF"

            IconView {
                anchors.centerIn: parent
                name: "back"
                size: 18
                color: "#EEF2FF"
                strokeWidth: 2
            }

            HoverHandler {
                id: backHover
            }

            ToolTip.visible: backHover.hovered
            ToolTip.text: qsTr("返回")
            ToolTip.delay: 600

            TapHandler {
                id: backTap

                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: {
                    page.closeRequested();
                    if (page.StackView.view)
                        page.StackView.view.pop();
                }
            }
        }

        AppText {
            anchors.left: back.right
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("订单记录")
            size: 18
            weight: 700
        }
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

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

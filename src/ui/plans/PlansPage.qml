import QtQuick
import Tovira

// The plans tab: member plans (periods, tier cards, payment methods, buy
// button) and the exclusive lines, with the waiting dialog of a purchase.
Item {
    id: page

    readonly property PlansViewModel viewModel: vm

    PlansViewModel {
        id: vm
    }

    Connections {
        function onWaitDialogChanged() {
            if (vm.purchase.waitDialog)
                waitDialog.createObject(page, {
                        "wait": vm.purchase.waitDialog
                    }).open();
        }

        target: vm.purchase
    }

    Component {
        id: waitDialog

        PaymentWaitDialog {
        }
    }

    Flickable {
        id: scroller

        objectName: "plansScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 64
        clip: true
        // Pull to refresh reloads the catalogue.
        onDragEnded: {
            if (contentY < -72)
                vm.reload();
        }

        Column {
            id: body

            width: Math.min(720, scroller.width - 40)
            x: (scroller.width - width) / 2
            y: 28
            spacing: 16

            AppText {
                text: qsTr("会员套餐")
                size: 28
                weight: 700
            }

            PlanKindTabs {
                objectName: "planKindTabs"
                width: parent.width
                index: vm.plansTab
                onChanged: index => vm.switchPlanKind(index)
            }

            // The exclusive lines are built the first time their kind is
            // chosen and then kept: hidden, they would still lay out and
            // draw their texts (with the fonts those need) for nobody.
            FirstUseLoader {
                width: parent.width
                wanted: vm.plansTab === 1
                visible: wanted

                sourceComponent: ExclusiveLinesTab {
                    objectName: "exclusiveLinesTab"
                    lines: vm.exclusive
                }
            }

            Column {
                width: parent.width
                visible: vm.plansTab !== 1
                spacing: 16

                AppText {
                    width: parent.width
                    text: qsTr("等级越高，可用节点越多、线路越快")
                    size: 13.5
                    weight: 500
                    color: "#94A0BD"
                    wrapMode: Text.WordWrap
                }

                Spinner {
                    objectName: "plansSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !vm.hasPlans && vm.accountLoading
                    running: visible
                    width: 28
                    height: 28
                }

                Column {
                    objectName: "plansEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !vm.hasPlans && !vm.accountLoading
                    spacing: 8

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("暂时没有可购买的套餐")
                        size: 14
                        weight: 500
                        color: "#94A0BD"
                    }

                    TextAction {
                        objectName: "plansReload"
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: qsTr("重新加载")
                        onClicked: vm.reload()
                    }
                }

                PeriodSelector {
                    objectName: "periodSelector"
                    width: parent.width
                    visible: vm.hasPlans && vm.showPeriodSelector
                    options: vm.periods
                    onSelected: key => vm.selectPeriod(key)
                }

                // At most a screen high, so that only the cards in sight are
                // made however many plans the panel lists; a usual catalogue
                // fits whole and does not scroll on its own.
                ListView {
                    objectName: "planCards"
                    width: parent.width
                    height: Math.min(contentHeight, scroller.height)
                    visible: vm.hasPlans
                    interactive: contentHeight > height
                    clip: interactive
                    spacing: 12
                    model: vm.tiers

                    delegate: PlanCard {
                        objectName: "planCard_" + planId
                        width: ListView.view.width
                        onTapped: vm.selectPlan(planId)
                    }
                }

                Item {
                    width: parent.width
                    visible: vm.hasPlans && vm.methods.count > 0
                    height: Math.max(methodsLabel.implicitHeight, methodFlow.height)

                    AppText {
                        id: methodsLabel

                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("支付方式")
                        size: 14
                        color: "#94A0BD"
                    }

                    Flow {
                        id: methodFlow

                        // The tiles in the panel's order, flush right while
                        // they fit one line, wrapped over the room otherwise.
                        readonly property real lineWidth: {
                            let total = 0;
                            for (let i = 0; i < methodRepeater.count; ++i) {
                                const tile = methodRepeater.itemAt(i);
                                if (tile)
                                    total += tile.implicitWidth + (i > 0 ? spacing : 0);
                            }
                            return total;
                        }

                        anchors.right: parent.right
                        width: Math.min(lineWidth, parent.width - methodsLabel.implicitWidth - 16)
                        spacing: 8

                        Repeater {
                            id: methodRepeater

                            model: vm.methods

                            PaymentMethodTile {
                                required property var methodId
                                required name
                                required glyph
                                required circle
                                required glyphColor
                                required selected

                                objectName: "method_" + methodId
                                onTapped: vm.selectMethod(methodId)
                            }
                        }
                    }
                }

                BuyButton {
                    objectName: "buyButton"
                    width: parent.width
                    visible: vm.hasPlans && vm.showBuyButton
                    label: vm.buyLabel
                    enabled: vm.buyEnabled || vm.busy
                    busy: vm.busy
                    premium: vm.buyPremium
                    level: vm.buyLevel
                    onClicked: vm.buy()
                }
            }
        }
    }
}

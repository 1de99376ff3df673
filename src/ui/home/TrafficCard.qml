import QtQuick
import Tovira

// The wide layout's traffic card: what is left of the plan's traffic; the plan
// card takes its place without a plan.
Item {
    id: root

    readonly property var view: cards.traffic

    implicitHeight: root.view.showPlanCard ? planCard.implicitHeight : (traffic.item ? traffic.item.implicitHeight : 0)
    visible: !root.view.showPlanCard || planCard.shown

    // The one model all home cards share.
    readonly property QtObject cards: HomeCards

    MyPlanCard {
        id: planCard

        width: root.width
        hidden: !root.view.showPlanCard
    }

    // The traffic card is made only while the plan card does not take its place.
    Loader {
        id: traffic

        width: root.width
        active: !root.view.showPlanCard

        sourceComponent: AppCard {
            id: card

            leftPadding: 18
            rightPadding: 18
            topPadding: 16
            bottomPadding: 16
            tappable: true
            onTapped: cards.openTab(MainTab.Plans)

            Column {
                width: card.width - 36

                Item {
                    width: parent.width
                    height: caption.implicitHeight

                    AppText {
                        id: caption

                        text: root.view.caption
                        size: 12.5
                        weight: 400
                        color: "#FF94A0BD"
                    }

                    AppText {
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width - caption.implicitWidth - 12)
                        horizontalAlignment: Text.AlignRight
                        text: root.view.planName
                        size: 12.5
                        color: "#FFFFC857"
                        elide: Text.ElideRight
                    }
                }

                Item {
                    width: 1
                    height: 6
                }

                Row {
                    width: parent.width
                    clip: true

                    AppText {
                        id: remaining

                        objectName: "trafficRemaining"
                        text: root.view.remainingNumber
                        size: 28
                        weight: 700
                    }

                    AppText {
                        anchors.baseline: remaining.baseline
                        visible: !root.view.unlimited
                        text: " " + root.view.remainingUnit + " " + qsTr("剩余") + " / " + root.view.limitText
                        size: 13
                        weight: 400
                        color: "#FF94A0BD"
                    }
                }

                Item {
                    width: 1
                    height: 12
                }

                UsageBar {
                    width: parent.width
                    height: 8
                    ratio: root.view.ratio
                    fillColor: root.view.nearlyUsed ? "#FFFF8A65" : "#FF34E1C4"
                }

                Item {
                    width: 1
                    height: 8
                }

                Item {
                    width: parent.width
                    height: usedText.implicitHeight

                    AppText {
                        id: usedText

                        text: root.view.usedText
                        size: 12
                        weight: 400
                        color: "#FF94A0BD"
                    }

                    AppText {
                        anchors.right: parent.right
                        text: root.view.expiryText
                        size: 12
                        weight: 400
                        color: "#FF94A0BD"
                    }
                }
            }
        }
    }
}

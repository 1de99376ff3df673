import QtQuick
import Tovira

// The plan card shown while not connected: nothing without a subscription, an
// offer without a plan, else the plan with its usage and expiry.
Item {
    id: root

    readonly property var view: cards.plan
    // Set by the page that does not want the card now (connected, or another
    // card in its place); the card also stays away without a subscription.
    property bool hidden: false
    readonly property bool shown: !hidden && view.kind !== "none"

    implicitHeight: shown && face.item ? face.item.implicitHeight : 0
    visible: shown

    // The one model all home cards share.
    readonly property QtObject cards: HomeCards

    // Only the face of the plan's kind is made, the first time the card
    // shows: a page that never shows the card makes neither.
    FirstUseLoader {
        id: face

        width: root.width
        wanted: root.shown
        sourceComponent: root.view.kind === "offer" ? offerFace : planFace
    }

    Component {
        id: offerFace

        PlanOfferCard {
            onOpenPlans: cards.openTab(MainTab.Plans)
        }
    }

    Component {
        id: planFace

        AppCard {
            padding: 16
            borderColor: root.view.unusable ? "#66FF8A65" : "#12FFFFFF"

            Column {
                width: parent.width
                spacing: 10

                Row {
                    id: header

                    width: parent.width
                    spacing: 8

                    IconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.view.tierIcon
                        size: 18
                        strokeWidth: 2
                        color: root.view.tierColor
                    }

                    AppText {
                        objectName: "planCardTitle"
                        width: header.width - 26 - action.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.title
                        size: 15
                        weight: 500
                        elide: Text.ElideRight
                    }

                    TextLink {
                        id: action

                        objectName: "planCardAction"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.actionText
                        size: 13
                        color: root.view.unusable ? "#FFFF8A65" : "#FF7FB0FF"
                        onClicked: cards.openTab(MainTab.Plans)
                    }
                }

                UsageBar {
                    width: parent.width
                    height: 6
                    ratio: root.view.ratio
                    brandFill: !root.view.barFull
                    fillColor: "#FFFF8A65"
                }

                Item {
                    width: parent.width
                    height: used.implicitHeight

                    AppText {
                        id: used

                        objectName: "planCardUsed"
                        width: Math.min(implicitWidth, parent.width - expiry.implicitWidth - 8)
                        text: root.view.usedText
                        size: 12
                        weight: 400
                        color: "#FF94A0BD"
                        elide: Text.ElideRight
                    }

                    AppText {
                        id: expiry

                        anchors.right: parent.right
                        text: root.view.expiryText
                        size: 12
                        weight: 400
                        color: root.view.expired ? "#FFFF8A65" : "#FF94A0BD"
                    }
                }
            }
        }
    }
}

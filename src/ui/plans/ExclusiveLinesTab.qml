import QtQuick
import Tovira

// The exclusive lines: region, product, duration and payment method, the
// summary with its price and the confirm button; a coming-soon card while
// nothing is on sale.
Column {
    id: tab

    required property ExclusiveLinesViewModel lines

    spacing: 0

    ExclusiveComingSoon {
        objectName: "exclusiveComingSoon"
        width: tab.width
        visible: tab.lines.comingSoon
    }

    Column {
        width: tab.width
        visible: !tab.lines.comingSoon
        spacing: 0

        AppCard {
            width: parent.width
            // Taller where the subtitle takes more lines (narrow, English).
            implicitHeight: Math.max(76, headerTexts.implicitHeight + 24)

            Rectangle {
                id: headerTile

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 13
                color: "#1F34E1C4"

                IconView {
                    anchors.centerIn: parent
                    name: "server"
                    size: 22
                    color: "#34E1C4"
                    strokeWidth: 1.9
                }
            }

            Column {
                id: headerTexts

                anchors.left: headerTile.right
                anchors.leftMargin: 12
                anchors.right: giftPill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                AppText {
                    text: qsTr("独享线路")
                    size: 16
                    weight: 700
                }

                AppText {
                    width: parent.width
                    text: qsTr("独立 IP、带宽独享，晚高峰也不拥挤")
                    size: 12.5
                    weight: 500
                    color: "#94A0BD"
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                id: giftPill

                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: giftText.implicitWidth + 16
                height: 24
                radius: 12
                color: "#24FFC857"

                AppText {
                    id: giftText

                    anchors.centerIn: parent
                    text: qsTr("送会员服务")
                    size: 11.5
                    color: "#FFC857"
                }
            }
        }

        ExclusiveSectionTitle {
            width: parent.width
            text: qsTr("选择地区")
        }

        Flow {
            width: parent.width
            spacing: 10

            Repeater {
                model: tab.lines.regions

                ExclusiveOption {
                    id: regionOption

                    required property string name
                    required property string title
                    required property string countryCode
                    required property string countryRegion
                    required selected

                    objectName: "exclusiveRegion_" + name
                    onTapped: tab.lines.selectRegion(name)

                    Row {
                        spacing: 8

                        FlagTile {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 24
                            country: ({
                                    "code": regionOption.countryCode,
                                    "region": regionOption.countryRegion
                                })
                        }

                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: regionOption.title
                            size: 14
                            weight: regionOption.selected ? 600 : 500
                        }
                    }
                }
            }
        }

        ExclusiveSectionTitle {
            width: parent.width
            text: qsTr("选择产品")
        }

        Flow {
            width: parent.width
            spacing: 10

            Repeater {
                model: tab.lines.products

                ExclusiveOption {
                    id: productOption

                    required property var planId
                    required property string title
                    required property string subtitle
                    required selected

                    objectName: "exclusiveProduct_" + planId
                    onTapped: tab.lines.selectProduct(planId)

                    Column {
                        spacing: 3

                        AppText {
                            text: productOption.title
                            size: 14
                            weight: 600
                        }

                        AppText {
                            visible: productOption.subtitle.length > 0
                            text: productOption.subtitle
                            size: 11.5
                            weight: 500
                            color: "#94A0BD"
                        }
                    }
                }
            }
        }

        ExclusiveSectionTitle {
            width: parent.width
            text: qsTr("购买时长")

            AppText {
                id: discount

                objectName: "exclusiveDiscount"
                property string shownText: tab.lines.discountText

                text: shownText
                size: 13
                weight: 600
                color: "#FF8A65"
                onShownTextChanged: fade.restart()

                SequentialAnimation {
                    id: fade

                    NumberAnimation {
                        target: discount
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 200
                    }
                }
            }
        }

        Row {
            id: durationRow

            width: parent.width
            spacing: 8

            Repeater {
                model: tab.lines.durations

                ExclusiveOption {
                    id: durationOption

                    required property string key
                    required property string label
                    required property bool available
                    required selected

                    objectName: "exclusiveDuration_" + key
                    width: (durationRow.width - 24) / 4
                    enabled: available
                    onTapped: tab.lines.selectDuration(key)

                    AppText {
                        width: durationOption.width - 2 * durationOption.padding
                        horizontalAlignment: Text.AlignHCenter
                        text: durationOption.label
                        size: 14
                        weight: durationOption.selected ? 600 : 500
                    }
                }
            }
        }

        Item {
            width: 1
            height: 16
        }

        AppCard {
            width: parent.width
            // Grows when the hint wraps (longer languages at narrow widths).
            implicitHeight: Math.max(76, summaryColumn.implicitHeight + 28)

            Column {
                id: summaryColumn

                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: summaryPrice.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                AppText {
                    objectName: "exclusiveSummary"
                    width: parent.width
                    text: tab.lines.summaryText
                    size: 14.5
                    elide: Text.ElideRight
                }

                AppText {
                    objectName: "exclusiveSummaryHint"
                    width: parent.width
                    text: qsTr("含同等时长全部会员节点")
                    wrapMode: Text.Wrap
                    size: 12
                    weight: 500
                    color: "#94A0BD"
                }
            }

            AnimatedPrice {
                id: summaryPrice

                objectName: "exclusivePrice"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                cents: tab.lines.priceCents
                known: tab.lines.hasPrice
                format: cents => tab.lines.formatPrice(cents)
                size: 24
                weight: 700
                color: "#34E1C4"
            }
        }

        ExclusiveSectionTitle {
            width: parent.width
            visible: tab.lines.methods.count > 0
            text: qsTr("支付方式")
        }

        Flow {
            width: parent.width
            visible: tab.lines.methods.count > 0
            spacing: 8

            Repeater {
                model: tab.lines.methods

                PaymentMethodTile {
                    required property var methodId
                    required name
                    required glyph
                    required circle
                    required glyphColor
                    required selected

                    objectName: "exclusiveMethod_" + methodId
                    onTapped: tab.lines.selectMethod(methodId)
                }
            }
        }

        Item {
            width: 1
            height: 20
        }

        PressScale {
            width: parent.width
            height: 54

            PrimaryButton {
                objectName: "exclusiveConfirm"
                anchors.fill: parent
                label: tab.lines.confirmLabel
                enabled: tab.lines.confirmEnabled || tab.lines.busy
                busy: tab.lines.busy
                onClicked: tab.lines.confirm()
            }
        }
    }
}

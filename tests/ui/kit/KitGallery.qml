import QtQuick
import Tovira

// Every kit control once, for review screenshots (tools/gallery.sh).
Rectangle {
    color: Theme.background

    Flow {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 20

        Column {
            spacing: 6

            Repeater {
                model: [100, 200, 300, 400, 500, 600, 700, 800]

                AppText {
                    required property int modelData

                    text: "Sora " + modelData + " · " + qsTr("常用节点") + " 🚀"
                    size: 16
                    weight: modelData
                }
            }
        }

        Column {
            width: 260
            spacing: 12

            PrimaryButton {
                width: parent.width
                label: qsTr("常用节点")
            }

            PrimaryButton {
                width: parent.width
                label: qsTr("常用节点")
                busy: true
            }

            PrimaryButton {
                width: parent.width
                label: qsTr("常用节点")
                enabled: false
            }
        }

        PressScale {
            width: 260
            height: 140

            AppCard {
                anchors.fill: parent
                padding: 20
                tappable: true
                gradientAngle: 45
                borderColor: "#404C8DFF"

                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "#1E3A8A"
                    }

                    GradientStop {
                        position: 1
                        color: "#0E7490"
                    }
                }

                AppText {
                    text: qsTr("当前节点")
                    size: 18
                }
            }
        }

        AppCard {
            width: 260
            height: 140
            padding: 20

            AppText {
                width: parent.width
                text: "<b>x</b><img src=http://127.0.0.1:9/t>"
                wrapMode: Text.WrapAnywhere
                size: 14
            }
        }

        Row {
            spacing: 16

            RoundedBox {
                width: 100
                height: 100
                color: "#141B2E"
                topLeftRadius: 28
                topRightRadius: 28
                borderWidth: 1
                borderColor: "#40FFD27A"
            }

            RoundedBox {
                width: 100
                height: 100
                radius: 20
                gradientAngle: 135

                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "#3B82F6"
                    }

                    GradientStop {
                        position: 0.5
                        color: "#A855F7"
                    }

                    GradientStop {
                        position: 1
                        color: "#22D3EE"
                    }
                }
            }

            RoundedBox {
                width: 100
                height: 100
                radius: 16
                color: "#141B2E"
                shadowColor: "#804C8DFF"
                shadowBlur: 14
                shadowOffsetY: 6
            }

            Spinner {
                width: 22
                height: 22
            }
        }
    }

    Component.onCompleted: Kit.showToast(qsTr("已复制"))

    ToastHost {
    }
}

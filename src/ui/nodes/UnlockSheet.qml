import QtQuick
import Tovira

// The plans that would unlock a locked node, one preselected, and the way to
// the plans tab with that plan chosen.
Flickable {
    id: sheet

    property string nodeName: ""

    signal closeRequested

    objectName: "unlockSheet"
    implicitWidth: 420
    implicitHeight: content.implicitHeight
    // Scrolls when the sheet's height cap is below the content.
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    contentHeight: content.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    UnlockSheetState {
        id: unlockState

        nodeName: sheet.nodeName
    }

    Column {
        id: content

        x: 18
        width: sheet.width - 36
        topPadding: 18
        bottomPadding: 12

        UnlockSheetHeader {
            width: content.width
            country: unlockState.country
            title: unlockState.title
            subtitle: unlockState.subtitle
            exclusive: unlockState.exclusiveNode
        }
        Item {
            width: 1
            height: 18
        }
        Column {
            width: content.width
            spacing: 10

            Repeater {
                model: unlockState.options

                UnlockOptionTile {
                    required property var modelData
                    required property int index

                    objectName: "unlockOption" + index
                    width: content.width
                    option: modelData
                    selected: index === unlockState.selectedIndex
                    onTapped: unlockState.choose(index)
                }
            }
        }
        Item {
            width: 1
            height: 16
            visible: action.visible
        }
        UnlockActionButton {
            id: action

            objectName: "unlockAction"
            width: content.width
            visible: unlockState.hasAction
            label: unlockState.actionLabel
            exclusive: unlockState.actionExclusive
            onTapped: {
                unlockState.openPlans();
                sheet.closeRequested();
            }
        }
        Item {
            width: 1
            height: 2
        }
        Item {
            objectName: "unlockLater"
            width: content.width
            height: Math.max(44, later.implicitHeight + 16)

            AppText {
                id: later

                anchors.centerIn: parent
                text: qsTr("以后再说")
                size: 15
                color: "#94A0BD"
            }
            KeyAction.onActivated: sheet.closeRequested()

            FocusRing {
                controlRadius: 12
            }

            MouseArea {
                anchors.fill: parent
                onClicked: sheet.closeRequested()
            }
        }
    }
}

import QtQuick
import Tovira

// One line of search over names, countries and services.
Rectangle {
    id: field

    required property NodesPageState pageState

    implicitHeight: 48
    radius: Theme.inputRadius
    color: Theme.inputFill
    border.width: input.activeFocus ? Theme.inputFocusBorderWidth : Theme.inputBorderWidth
    border.color: input.activeFocus ? Theme.inputFocusBorder : Theme.inputBorder

    IconView {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 18
        color: "#94A0BD"
        strokeWidth: 2
    }
    TextInput {
        id: input

        objectName: "nodeSearchField"
        activeFocusOnTab: true
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: field.pageState.searchText
        color: "#EEF2FF"
        selectionColor: "#4C8DFF"
        font.family: "Sora"
        font.pixelSize: 15
        font.weight: 500
        clip: true
        selectByMouse: true
        cursorDelegate: TextCursor {
        }
        onTextEdited: field.pageState.searchText = text

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0 && !input.preeditText
            text: qsTr("搜索国家、城市或 Netflix…")
            size: 15
            weight: 400
            color: Theme.inputHint
        }
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: input.forceActiveFocus()
    }
}

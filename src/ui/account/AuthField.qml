import QtQuick
import Tovira

// One form field of the sign-in page: a grey line icon, the hint, one line of
// text; `trailing` sits at its end (the code row's send button).
Rectangle {
    id: field

    property string icon
    property string hint
    property alias text: input.text
    property bool secret: false
    property int inputHints: Qt.ImhNone
    property Component trailing: null
    readonly property alias input: input

    signal edited(string text)
    signal accepted

    implicitWidth: 360
    implicitHeight: 52
    radius: 14
    color: "#141B2E"
    border.width: input.activeFocus ? Theme.inputFocusBorderWidth : Theme.inputBorderWidth
    border.color: input.activeFocus ? Theme.inputFocusBorder : Theme.inputBorder

    IconView {
        id: glyph

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: field.icon
        size: 18
        color: "#94A0BD"
        strokeWidth: 1.8
    }

    TextInput {
        id: input

        objectName: field.objectName + "Input"
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: end.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        color: "#EEF2FF"
        selectionColor: "#664C8DFF"
        selectedTextColor: "#FFFFFF"
        font.family: "Sora"
        font.pixelSize: 15
        font.weight: 500
        echoMode: field.secret ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: field.inputHints
        selectByMouse: true
        activeFocusOnTab: true
        cursorDelegate: TextCursor {}
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()

        AppText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            text: field.hint
            size: 15
            weight: 500
            color: "#5A6785"
            elide: Text.ElideRight
        }
    }

    Loader {
        id: end

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: field.trailing
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: input.forceActiveFocus()
    }
}

import QtQuick
import Tovira

// The kit's text cursor, set as a field's cursorDelegate: the text colour,
// one pixel wide, blinking while the user works in the field and lit for good
// once they pause.
Rectangle {
    id: cursor

    readonly property Item field: parent

    width: 1
    color: field ? field.color : "transparent"
    visible: blink.shown

    CursorBlink {
        id: blink

        active: cursor.field !== null && cursor.field.activeFocus && !cursor.field.readOnly && cursor.field.selectionStart === cursor.field.selectionEnd
    }

    Connections {
        function onCursorPositionChanged() {
            blink.restart();
        }

        function onTextChanged() {
            blink.restart();
        }

        target: cursor.field
    }
}

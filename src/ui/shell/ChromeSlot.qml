import QtQuick
import Tovira

// Where one layout's chrome stands: loads its file while the layout is shown
// and unloads it otherwise, so that a start in one layout does not read the
// other layout's file.
Loader {
    id: slot

    required property url file
    required property bool shown
    required property MainShellState shellState

    Component.onCompleted: showChrome()
    onShownChanged: showChrome()

    function showChrome() {
        if (slot.shown)
            setSource(slot.file, {
                    "shellState": slot.shellState
                });
        else
            source = "";
    }
}

import QtQuick
import Tovira

// The support sheet as the review gallery shows it, opened over an empty page.
Rectangle {
    color: "#0B1020"

    SheetView {
    }

    Component {
        id: sheet

        SupportSheet {
        }
    }

    // The sheet host needs the window, which exists once this has loaded.
    Timer {
        running: true
        interval: 50
        onTriggered: Kit.openSheet(sheet, {}, {})
    }
}

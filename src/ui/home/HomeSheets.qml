import QtQuick
import Tovira

// Opens the sheets a home page's actions ask for and reports the result
// sheets' exits back by their tokens. Each result sheet is closed only through
// its own handle. The sheets go by file: each is read when it first opens.
Item {
    id: sheets

    required property HomeActions actions
    property var sessionHandles: ({})
    // The sheets' components by file name, made on first use as children of
    // this object, so that they count as the page's sheets.
    property var components: ({})

    function sheet(file) {
        if (!sheets.components[file])
            sheets.components[file] = Qt.createComponent(file, Component.PreferSynchronous, sheets);
        return sheets.components[file];
    }

    Connections {
        target: sheets.actions

        function onRegionPickerRequested(title, rows) {
            Kit.openSheet(sheets.sheet("RegionPickerSheet.qml"), {
                    "title": title,
                    "rows": rows,
                    "actions": sheets.actions
                }, {
                    "maxHeightRatio": 0.8,
                    "radius": 24
                });
        }

        function onNodePickerRequested(title, rows) {
            Kit.openSheet(sheets.sheet("RegionNodeSheet.qml"), {
                    "title": title,
                    "rows": rows,
                    "actions": sheets.actions
                }, {
                    "maxHeightRatio": 0.8,
                    "radius": 24
                });
        }

        function onSessionSheetRequested(token, live) {
            const handle = Kit.openSheet(sheets.sheet("SessionSheet.qml"), {
                    "actions": sheets.actions
                }, {
                    "radius": 26
                });
            if (!handle) {
                sheets.actions.sessionSheetClosed(token);
                return;
            }
            sheets.sessionHandles[token] = handle;
            handle.closed.connect(() => {
                    // The sheet may outlive its opener (a sign-out takes the
                    // shell down before the sheets have gone).
                    if (!sheets)
                        return;
                    delete sheets.sessionHandles[token];
                    sheets.actions.sessionSheetClosed(token);
                });
        }

        function onSessionSheetCloseRequested(token) {
            const handle = sheets.sessionHandles[token];
            if (handle)
                handle.close();
        }
    }
}

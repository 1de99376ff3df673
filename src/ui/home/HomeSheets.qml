import QtQuick
import Tovira

// Opens the sheets a home page's actions ask for and reports the result
// sheets' exits back by their tokens. Each result sheet is closed only through
// its own handle.
Item {
    id: sheets

    required property HomeActions actions
    property var sessionHandles: ({})

    Component {
        id: regionPicker

        RegionPickerSheet {
        }
    }

    Component {
        id: nodePicker

        RegionNodeSheet {
        }
    }

    Component {
        id: sessionSheet

        SessionSheet {
        }
    }

    Connections {
        target: sheets.actions

        function onRegionPickerRequested(title, rows) {
            Kit.openSheet(regionPicker, {
                    "title": title,
                    "rows": rows,
                    "actions": sheets.actions
                }, {
                    "maxHeightRatio": 0.8,
                    "radius": 24
                });
        }

        function onNodePickerRequested(title, rows) {
            Kit.openSheet(nodePicker, {
                    "title": title,
                    "rows": rows,
                    "actions": sheets.actions
                }, {
                    "maxHeightRatio": 0.8,
                    "radius": 24
                });
        }

        function onSessionSheetRequested(token, live) {
            const handle = Kit.openSheet(sessionSheet, {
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

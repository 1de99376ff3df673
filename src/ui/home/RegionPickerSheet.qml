import QtQuick
import Tovira

// The countries of a tapped group of places; a tap picks one, locked ones too.
PickerFrame {
    id: sheet

    required property var rows
    required property HomeActions actions

    objectName: "regionPicker"

    Repeater {
        model: sheet.rows

        PickerRow {
            required property var modelData
            required property int index

            objectName: "regionRow" + index
            width: parent ? parent.width : 0
            title: modelData.title
            subtitle: modelData.subtitle
            onTapped: {
                const entry = modelData.entry;
                sheet.close();
                sheet.actions.pickRegion(entry);
            }

            IconView {
                name: modelData.locked ? "lock" : "chevron"
                size: modelData.locked ? 18 : 16
                color: modelData.locked ? "#FFD27A" : "#94A0BD"
            }
        }
    }
}

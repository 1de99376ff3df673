import QtQuick
import Tovira

// The nodes of one country; the selected one is marked.
PickerFrame {
    id: sheet

    required property var rows
    required property HomeActions actions

    objectName: "nodePicker"

    Repeater {
        model: sheet.rows

        PickerRow {
            required property var modelData
            required property int index

            objectName: "nodeRow" + index
            width: parent ? parent.width : 0
            title: modelData.title
            selected: modelData.selected
            titleColor: modelData.selected ? "#7FB0FF" : "#EEF2FF"
            onTapped: {
                const name = modelData.nodeName;
                sheet.close();
                sheet.actions.pickNode(name);
            }

            AppText {
                visible: modelData.hasLatency
                text: Badges.latencyText(modelData.hasLatency ? modelData.latency : null)
                color: Badges.latencyColor(modelData.hasLatency ? modelData.latency : null)
                size: 12.5
            }
        }
    }
}

import QtQuick
import Tovira

// The number, its unit and the phase caption in the gauge's middle.
Column {
    id: readout

    required property SpeedTestPageModel pageModel
    property real shownValue: 0

    spacing: 0

    Item {
        width: 1
        height: 26
    }

    AppText {
        objectName: "speedGaugeNumber"
        anchors.horizontalCenter: parent.horizontalCenter
        // Both inputs are arguments, so the text follows every new snapshot
        // as well as the moving value.
        text: readout.pageModel.gaugeNumberOf(readout.pageModel.snapshot, readout.shownValue)
        size: 46
        weight: 700
    }

    AppText {
        objectName: "speedGaugeUnit"
        anchors.horizontalCenter: parent.horizontalCenter
        text: readout.pageModel.unit
        size: 14
        weight: 500
        color: "#94A0BD"
    }

    Item {
        width: 1
        height: 8
    }

    AppText {
        objectName: "speedGaugeCaption"
        anchors.horizontalCenter: parent.horizontalCenter
        text: readout.pageModel.caption
        size: 13
        color: readout.pageModel.captionColor
    }
}

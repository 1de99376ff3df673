import QtQuick
import Tovira

// Latency, download and upload side by side.
Row {
    id: row

    required property SpeedTestPageModel pageModel
    readonly property real cardWidth: (width - 2 * spacing) / 3

    spacing: 10

    SpeedMetricCard {
        objectName: "speedMetricPing"
        width: row.cardWidth
        label: qsTr("延迟")
        icon: "activity"
        color: "#FFC857"
        unit: "ms"
        valueText: row.pageModel.pingText
        subText: row.pageModel.jitterText
        active: row.pageModel.snapshot.phase === 2
    }

    SpeedMetricCard {
        objectName: "speedMetricDownload"
        width: row.cardWidth
        label: qsTr("下载")
        icon: "down"
        color: "#34E1C4"
        unit: "Mbps"
        valueText: row.pageModel.downloadText
        samples: row.pageModel.snapshot.downloadSamples
        active: row.pageModel.snapshot.phase === 3
    }

    SpeedMetricCard {
        objectName: "speedMetricUpload"
        width: row.cardWidth
        label: qsTr("上传")
        icon: "up"
        color: "#B79CFF"
        unit: "Mbps"
        valueText: row.pageModel.uploadText
        samples: row.pageModel.snapshot.uploadSamples
        active: row.pageModel.snapshot.phase === 4
    }
}

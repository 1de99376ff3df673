import QtQuick
import Tovira

Rectangle {
    color: "#0B1020"
    Column {
        x: 10
        y: 10
        spacing: 12
        Row {
            spacing: 12
            IconView {
                objectName: "info"
                name: "info"
                size: 32
                color: "#FFC857"
            }
            IconView {
                objectName: "unknown"
                name: "Home"
                size: 32
                color: "#FFC857"
            }
            IconView {
                objectName: "home"
                name: "home"
                size: 32
                color: "#FFC857"
            }
        }
        Row {
            spacing: 12
            LatencyBadge {
                objectName: "latTimeout"
                latency: -1
                showIcon: true
            }
            LatencyBadge {
                objectName: "lat119"
                latency: 119
            }
            LatencyBadge {
                objectName: "lat120"
                latency: 120
            }
            LatencyBadge {
                objectName: "lat250"
                latency: 250
            }
            LatencyBadge {
                objectName: "latNone"
                latency: null
                showIcon: true
            }
        }
        Row {
            spacing: 12
            LatencyDot {
                objectName: "dot79"
                latency: 79
            }
            LatencyDot {
                objectName: "dot80"
                latency: 80
            }
            LatencyDot {
                objectName: "dot150"
                latency: 150
            }
            LatencyDot {
                objectName: "dot250"
                latency: 250
            }
            LatencyDot {
                objectName: "dotTimeout"
                latency: -1
            }
        }
        Row {
            spacing: 12
            LoadBadge {
                objectName: "load59"
                load: 59
            }
            LoadBadge {
                objectName: "load60"
                load: 60
            }
            LoadBadge {
                objectName: "load85"
                load: 85
            }
            LoadTrafficBadge {
                objectName: "traffic130"
                load: 130
            }
            LoadTrafficBadge {
                objectName: "trafficNegative"
                load: -5
            }
        }
        Row {
            spacing: 12
            FlagTile {
                objectName: "tileJP"
                size: 46
                country: ({
                        "code": "JP",
                        "region": "亚洲"
                    })
            }
            FlagTile {
                objectName: "tileTW"
                size: 46
                country: ({
                        "code": "TW",
                        "region": "亚洲"
                    })
            }
            FlagTile {
                objectName: "tileCN"
                size: 46
                country: ({
                        "code": "CN",
                        "region": "亚洲"
                    })
            }
            FlagTile {
                objectName: "tileNone"
                size: 46
                country: null
            }
            FlagImage {
                objectName: "flagMO"
                code: "MO"
                size: 40
            }
            FlagImage {
                objectName: "flagGB"
                code: "GB"
                size: 80
            }
            RoundedPicture {
                objectName: "roundedIcon"
                width: 36
                height: 36
                source: "qrc:/qt/qml/Tovira/assets/icon.png"
                radius: 11
            }
            RoundedPicture {
                objectName: "missingPicture"
                width: 36
                height: 36
                source: "qrc:/qt/qml/Tovira/assets/none.png"
                radius: 11
            }
            NodeMiniTag {
                objectName: "tag"
                text: "IPLC"
                color: "#7FB0FF"
            }
            RecommendBadge {
                objectName: "recommend"
            }
        }
        StreamingChips {
            objectName: "chips"
            services: ["Netflix", "YouTube Premium", "Disney+"]
            maxVisible: 2
        }
        StreamingChips {
            objectName: "twoChips"
            services: ["Netflix", "ChatGPT"]
            maxVisible: 2
        }
    }
}

target_sources(tovira_core PRIVATE
    speedtest/MetricSparklinePainter.cpp speedtest/MetricSparklinePainter.h
    speedtest/MiniGaugePainter.cpp speedtest/MiniGaugePainter.h
    speedtest/SoftGlow.cpp speedtest/SoftGlow.h
    speedtest/SpeedCardLogic.cpp speedtest/SpeedCardLogic.h
    speedtest/SpeedChartPainter.cpp speedtest/SpeedChartPainter.h
    speedtest/SpeedCurve.cpp speedtest/SpeedCurve.h
    speedtest/SpeedFormat.cpp speedtest/SpeedFormat.h
    speedtest/SpeedGaugePainter.cpp speedtest/SpeedGaugePainter.h
    speedtest/SpeedMeasures.cpp speedtest/SpeedMeasures.h
    speedtest/SpeedTestCardModel.cpp speedtest/SpeedTestCardModel.h
    speedtest/SpeedTestClient.cpp speedtest/SpeedTestClient.h
    speedtest/SpeedTestEngine.cpp speedtest/SpeedTestEngine.h
    speedtest/SpeedTestPageModel.cpp speedtest/SpeedTestPageModel.h
    speedtest/SpeedTestSnapshot.cpp speedtest/SpeedTestSnapshot.h
    speedtest/SpeedTransfer.cpp speedtest/SpeedTransfer.h
    speedtest/StartPulsePainter.cpp speedtest/StartPulsePainter.h
)
list(APPEND TOVIRA_QML_FILES
    speedtest/SpeedCardButton.qml
    speedtest/SpeedCardDetails.qml
    speedtest/SpeedCardHeader.qml
    speedtest/SpeedCardTile.qml
    speedtest/SpeedGaugeFace.qml
    speedtest/SpeedGaugePanel.qml
    speedtest/SpeedGaugeReadout.qml
    speedtest/SpeedInfoRow.qml
    speedtest/SpeedMetricCard.qml
    speedtest/SpeedMetricRow.qml
    speedtest/SpeedMiniGauge.qml
    speedtest/SpeedPhaseBar.qml
    speedtest/SpeedRetestButton.qml
    speedtest/SpeedSiteLink.qml
    speedtest/SpeedStartButton.qml
    speedtest/SpeedTestCard.qml
    speedtest/SpeedTestHeader.qml
    speedtest/SpeedTestPage.qml
    speedtest/UsageRatingChip.qml
    speedtest/VpnRouteBadge.qml
)

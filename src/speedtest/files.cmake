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
    speedtest/StartPulsePainter.cpp speedtest/StartPulsePainter.h
)
list(APPEND TOVIRA_QML_FILES
    speedtest/SpeedTestCard.qml
    speedtest/SpeedTestPage.qml
)

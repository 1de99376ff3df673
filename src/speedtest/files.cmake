list(APPEND TOVIRA_QML_FILES
    speedtest/SpeedTestCard.qml
    speedtest/SpeedTestPage.qml
)

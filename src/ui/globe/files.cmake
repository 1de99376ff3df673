list(APPEND TOVIRA_QML_FILES
    ui/globe/GlobeView.qml
)

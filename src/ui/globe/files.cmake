target_sources(tovira_core PRIVATE
    ui/globe/ArrivalPainters.cpp ui/globe/ArrivalPainters.h
    ui/globe/GlobeAnimations.cpp ui/globe/GlobeAnimations.h
    ui/globe/GlobeFlags.cpp ui/globe/GlobeFlags.h
    ui/globe/GlobeText.cpp ui/globe/GlobeText.h
    ui/globe/GlobeCameraRules.cpp ui/globe/GlobeCameraRules.h
    ui/globe/GlobeGeometry.cpp ui/globe/GlobeGeometry.h
    ui/globe/GlobeLayer.cpp ui/globe/GlobeLayer.h
    ui/globe/GlobeMarkers.cpp ui/globe/GlobeMarkers.h
    ui/globe/GlobeMaterials.cpp ui/globe/GlobeMaterials.h
    ui/globe/GlobeOverlay.cpp ui/globe/GlobeOverlay.h
    ui/globe/GlobeOverlayPainter.cpp ui/globe/GlobeOverlayPainter.h
    ui/globe/GlobePainter.cpp ui/globe/GlobePainter.h
    ui/globe/GlobeStats.h
    ui/globe/GlobeView.cpp ui/globe/GlobeView.h
    ui/globe/LandData.cpp ui/globe/LandData.h
    ui/globe/LandOutlines.cpp ui/globe/LandOutlines.h
    ui/globe/PaintCanvas.cpp ui/globe/PaintCanvas.h
    ui/globe/PaintNode.cpp ui/globe/PaintNode.h
)

list(APPEND TOVIRA_QML_FILES
    ui/globe/ConnectSuccessOverlay.qml
)

# The globe's shaders, baked for every graphics back end Qt Quick may use.
qt_add_shaders(tovira_core "globe_shaders"
    PREFIX "/tovira/shaders"
    BATCHABLE
    BASE "${PROJECT_SOURCE_DIR}/shaders"
    FILES
        "${PROJECT_SOURCE_DIR}/shaders/globe_quad.vert"
        "${PROJECT_SOURCE_DIR}/shaders/globe_glow.frag"
        "${PROJECT_SOURCE_DIR}/shaders/globe_sphere.frag"
        "${PROJECT_SOURCE_DIR}/shaders/globe_paint.vert"
        "${PROJECT_SOURCE_DIR}/shaders/globe_paint.frag"
)

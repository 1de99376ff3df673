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
    ui/globe/DistanceField.cpp ui/globe/DistanceField.h
    ui/globe/LandData.cpp ui/globe/LandData.h
    ui/globe/LandMask.cpp ui/globe/LandMask.h
    ui/globe/LandMaskTexture.cpp ui/globe/LandMaskTexture.h
    ui/globe/LandOutlines.cpp ui/globe/LandOutlines.h
    ui/globe/PaintCanvas.cpp ui/globe/PaintCanvas.h
    ui/globe/PaintNode.cpp ui/globe/PaintNode.h
)

list(APPEND TOVIRA_QML_FILES
    ui/globe/ConnectSuccessOverlay.qml
    ui/globe/GlobeKeyRing.qml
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

# The land mask is drawn from the land outlines at build time, so the program
# only reads it: one 8-bit channel holding the distance to the coast, which
# keeps coasts sharp at the closest zoom with a quarter of the texels a
# coverage mask needed (4096 wide).
set(TOVIRA_LAND_MASK_WIDTH 2048)
# The mask's texture is made with the graphics back end's own calls (one
# channel, mipmaps), which Qt 6.4 keeps among its private headers.
target_link_libraries(tovira_core PRIVATE Qt6::GuiPrivate)
add_executable(tovira_landmask_tool
    ui/globe/LandMaskTool.cpp ui/globe/LandMask.cpp ui/globe/LandOutlines.cpp
    ui/globe/LandData.cpp ui/globe/DistanceField.cpp)
target_include_directories(tovira_landmask_tool PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(tovira_landmask_tool PRIVATE Qt6::Gui)
set(TOVIRA_LAND_MASK "${CMAKE_CURRENT_BINARY_DIR}/globe/landmask.png")
add_custom_command(OUTPUT "${TOVIRA_LAND_MASK}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/globe"
    COMMAND tovira_landmask_tool "${TOVIRA_LAND_MASK}" ${TOVIRA_LAND_MASK_WIDTH}
    DEPENDS tovira_landmask_tool
    COMMENT "Drawing the globe's land mask"
    VERBATIM)
set_source_files_properties("${TOVIRA_LAND_MASK}" PROPERTIES GENERATED TRUE)
qt_add_resources(tovira_core "globe_land_mask"
    PREFIX "/tovira/globe"
    BASE "${CMAKE_CURRENT_BINARY_DIR}/globe"
    FILES "${TOVIRA_LAND_MASK}"
)

# Icons, flags, node badges and the shader background.
target_sources(tovira_core PRIVATE
    ui/kit/TierStyle.cpp ui/kit/TierStyle.h
    ui/kit/BitmapItem.cpp ui/kit/BitmapItem.h
    ui/kit/DiagonalGradient.cpp ui/kit/DiagonalGradient.h
    ui/kit/FlagPicture.cpp ui/kit/FlagPicture.h
    ui/kit/RoundedPicture.cpp ui/kit/RoundedPicture.h
    ui/kit/Flags.cpp ui/kit/Flags.h
    ui/kit/IconSet.cpp ui/kit/IconSet.h
    ui/kit/IconView.cpp ui/kit/IconView.h
    ui/kit/NodeBadges.cpp ui/kit/NodeBadges.h
    ui/kit/SilkClock.cpp ui/kit/SilkClock.h
)
list(APPEND TOVIRA_QML_FILES
    ui/kit/FlagImage.qml
    ui/kit/FlagTile.qml
    ui/kit/LatencyBadge.qml
    ui/kit/LatencyDot.qml
    ui/kit/LoadBadge.qml
    ui/kit/LoadTrafficBadge.qml
    ui/kit/NodeMiniTag.qml
    ui/kit/RecommendBadge.qml
    ui/kit/SilkBackground.qml
    ui/kit/StreamingChip.qml
    ui/kit/StreamingChips.qml
)

# The background's shader, at ":/shaders/silk.frag.qsb".
qt_add_shaders(tovira_core "kit_silk_shader"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/shaders/silk.frag")

# The flag pictures, at ":/assets/flags/<code>.svg".
set(tovira_flag_files "")
foreach(code hk jp kr sg my th vn ph id in ae tr us ca br mx ar gb de fr nl it es ch se pl ru au nz aq cn)
    list(APPEND tovira_flag_files "${PROJECT_SOURCE_DIR}/assets/flags/${code}.svg")
endforeach()
qt_add_resources(tovira_core "kit_flags"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES ${tovira_flag_files})

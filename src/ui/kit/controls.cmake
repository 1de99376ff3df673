# The text element and the shared controls.
target_sources(tovira_core PRIVATE
    ui/kit/CursorBlink.cpp ui/kit/CursorBlink.h
    ui/kit/KeyAction.cpp ui/kit/KeyAction.h
    ui/kit/KeyedListModel.cpp ui/kit/KeyedListModel.h
    ui/kit/HeldChanges.h
    ui/kit/IdleFrameProbe.cpp ui/kit/IdleFrameProbe.h
    ui/kit/Kit.cpp ui/kit/Kit.h
    ui/kit/KitFonts.cpp ui/kit/KitFonts.h
    ui/kit/KitQml.cpp ui/kit/KitQml.h
    ui/kit/ProtocolLabels.cpp ui/kit/ProtocolLabels.h
    ui/kit/SheetHost.cpp ui/kit/SheetHost.h
    ui/kit/SheetOpeners.cpp ui/kit/SheetOpeners.h
    ui/kit/ToastCenter.cpp ui/kit/ToastCenter.h
)
list(APPEND TOVIRA_QML_FILES
    ui/kit/AppCard.qml
    ui/kit/AppText.qml
    ui/kit/EqualDigitsText.qml
    ui/kit/FirstUseLoader.qml
    ui/kit/FocusRing.qml
    ui/kit/BottomSheet.qml
    ui/kit/KitRipple.qml
    ui/kit/MenuRow.qml
    ui/kit/PressScale.qml
    ui/kit/PrimaryButton.qml
    ui/kit/RoundedBox.qml
    ui/kit/SheetView.qml
    ui/kit/TextCursor.qml
    ui/kit/Spinner.qml
    ui/kit/ToastHost.qml
)
qt_add_shaders(tovira_core "kit_control_shaders"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES
        "${PROJECT_SOURCE_DIR}/shaders/roundedbox.frag"
        "${PROJECT_SOURCE_DIR}/shaders/roundmask.frag"
)
qt_add_resources(tovira_core "kit_fonts"
    PREFIX "/fonts"
    BASE "${PROJECT_SOURCE_DIR}/assets/fonts"
    FILES
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_100Thin.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_200ExtraLight.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_300Light.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_400Regular.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_500Medium.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_600SemiBold.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_700Bold.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/sora/Sora_800ExtraBold.ttf"
)
# The program's icon picture, which the side bar shows beside the name.
qt_add_resources(tovira_core "app_icon"
    PREFIX "/qt/qml/Tovira"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/assets/icon.png"
)

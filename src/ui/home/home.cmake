# The compact home page, its controls, actions, region pickers and result sheets.
target_sources(tovira_core PRIVATE
    ui/home/HomeActions.cpp ui/home/HomeActions.h
    ui/home/HomeFormat.cpp ui/home/HomeFormat.h
    ui/home/HomeHandlers.cpp ui/home/HomeHandlers.h
    ui/home/HomeViewModel.cpp ui/home/HomeViewModel.h
    ui/home/RegionEntry.cpp ui/home/RegionEntry.h
    ui/home/SessionSheetModel.cpp ui/home/SessionSheetModel.h
    ui/home/SheetMotion.cpp ui/home/SheetMotion.h
)
list(APPEND TOVIRA_QML_FILES
    ui/home/BrandGradient.qml
    ui/home/ConnectedSheet.qml
    ui/home/DetailLine.qml
    ui/home/DetailRow.qml
    ui/home/DetailsCard.qml
    ui/home/DisconnectedSheet.qml
    ui/home/HomeHeader.qml
    ui/home/HomePage.qml
    ui/home/HomeSheet.qml
    ui/home/HomeSheetContent.qml
    ui/home/HomeSheets.qml
    ui/home/MaskedIpText.qml
    ui/home/NoticeCard.qml
    ui/home/PickerFrame.qml
    ui/home/PickerRow.qml
    ui/home/PowerButton.qml
    ui/home/ProtocolOptionView.qml
    ui/home/ProtocolPicker.qml
    ui/home/ProtocolRow.qml
    ui/home/RegionNodeSheet.qml
    ui/home/RegionPickerSheet.qml
    ui/home/RouteModeHalf.qml
    ui/home/RouteModeSwitch.qml
    ui/home/SectionTitle.qml
    ui/home/SecurityBanner.qml
    ui/home/SessionSheet.qml
    ui/home/SessionTile.qml
    ui/home/StatusCard.qml
    ui/home/StatusGradient.qml
    ui/home/SupportButton.qml
    ui/home/SwitchingText.qml
)

# The compact home page, its controls, actions, region pickers and result sheets.
target_sources(tovira_core PRIVATE
    ui/home/ConnectGuard.cpp ui/home/ConnectGuard.h
    ui/home/HomeActions.cpp ui/home/HomeActions.h
    ui/home/HomeFormat.cpp ui/home/HomeFormat.h
    ui/home/HomeHandlers.cpp ui/home/HomeHandlers.h
    ui/home/HomeSeams.cpp ui/home/HomeSeams.h
    ui/home/HomeViewModel.cpp ui/home/HomeViewModel.h
    ui/home/RegionEntry.cpp ui/home/RegionEntry.h
    ui/home/SessionSheetModel.cpp ui/home/SessionSheetModel.h
)

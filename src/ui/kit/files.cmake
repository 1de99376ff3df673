# The kit in two lists: the QML bridge, text and controls; the graphics (icons,
# flags, badges, background).
include("${CMAKE_CURRENT_LIST_DIR}/controls.cmake" OPTIONAL)
include("${CMAKE_CURRENT_LIST_DIR}/graphics.cmake" OPTIONAL)

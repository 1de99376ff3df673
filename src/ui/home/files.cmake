# The home pages in two lists: the compact home page, its controls, actions,
# pickers and result sheets (home.cmake); the overview page and the cards both
# home pages show (cards.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/home.cmake" OPTIONAL)
include("${CMAKE_CURRENT_LIST_DIR}/cards.cmake" OPTIONAL)

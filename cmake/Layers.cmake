# The program is built in layers, each a library that links only the layers
# below it: base (app/base and app/models), engine, panel, and the top (start-up,
# the application state, the window and the speed test).
#
# A layer also compiles against an include root of its own, which holds only the
# folders it may use (as links to the source folders), so an include that runs
# the wrong way fails the build instead of passing until someone notices.

# tovira_layer_includes(<target> <folder under src>...)
function(tovira_layer_includes target)
    set(root "${CMAKE_BINARY_DIR}/layers/${target}")
    set(linked TRUE)
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent "${root}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        if(NOT IS_SYMLINK "${root}/${folder}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}"
                RESULT failed SYMBOLIC)
            if(failed)
                set(linked FALSE)
            endif()
        endif()
    endforeach()
    if(linked)
        target_include_directories(${target} PRIVATE "${root}")
    else()
        # Where folder links cannot be made (Windows without developer mode) the
        # layer builds against the whole tree; the check runs on the other builds.
        message(STATUS "${target}: no layer include root, includes are not checked")
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    endif()
endfunction()

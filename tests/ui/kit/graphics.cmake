# Icons, flags, node badges and the shader background.
tovira_add_test(tst_icons SOURCES tst_icons.cpp)
tovira_add_test(tst_iconview SOURCES tst_iconview.cpp QML)
tovira_add_test(tst_nodebadges SOURCES tst_nodebadges.cpp)
tovira_add_test(tst_flags SOURCES tst_flags.cpp)
tovira_add_test(tst_silkclock SOURCES tst_silkclock.cpp)

# Views in a real X window on a display of their own (Mesa's software OpenGL
# runs the shaders; the offscreen platform does not).
foreach(name tst_kit_graphics)
    add_executable(${name} ${name}.cpp GraphicsWindow.h)
    target_link_libraries(${name} PRIVATE tovira_coreplugin tovira_core tovira_buildconfig_test
        tovira_testsupport Qt6::Test Qt6::Quick)
    target_compile_definitions(${name} PRIVATE TOVIRA_KIT_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1400x1000x24" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_FORCE_STDERR_LOGGING=1;LIBGL_ALWAYS_SOFTWARE=1;QSG_RHI_BACKEND=opengl")
endforeach()
tovira_add_window_test(tst_silkbackground SOURCES tst_silkbackground.cpp)

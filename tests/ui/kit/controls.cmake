# The kit's bridge, text element, controls and window hosts.
tovira_add_test(tst_kit SOURCES tst_kit.cpp)
tovira_add_test(tst_kit_bridge SOURCES tst_kit_bridge.cpp QML)
tovira_add_window_test(tst_kit_controls SOURCES tst_kit_controls.cpp)
tovira_add_window_test(tst_kit_hosts SOURCES tst_kit_hosts.cpp)

# The review gallery's renderer of single views (tools/gallery.sh).
add_executable(kit_gallery kit_gallery.cpp "${TOVIRA_TESTS_DIR}/support/ImportToviraPlugin.cpp")
target_link_libraries(kit_gallery PRIVATE tovira_coreplugin tovira_core tovira_buildconfig_test
    tovira_testsupport Qt6::Test Qt6::Quick)

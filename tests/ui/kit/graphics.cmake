# Icons, flags, node badges and the shader background.
tovira_add_test(tst_icons SOURCES tst_icons.cpp)
tovira_add_test(tst_iconview SOURCES tst_iconview.cpp QML)
tovira_add_test(tst_nodebadges SOURCES tst_nodebadges.cpp)
tovira_add_test(tst_flags SOURCES tst_flags.cpp)
tovira_add_test(tst_silkclock SOURCES tst_silkclock.cpp)

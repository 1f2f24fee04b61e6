# Navigation, UI actions register, arrangement, widget style and platform theme.
# Included from CMakeLists.txt; builds loom_ui_navigation over the UI core.
set(_nav ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_library(loom_ui_navigation STATIC
    ${_nav}/inavigation.h
    ${_nav}/inavigationcontroller.h
    ${_nav}/iuiactionsregister.h
    ${_nav}/iuicontextresolver.h
    ${_nav}/uiaction.h
    ${_nav}/internal/navigationcommands.h
    ${_nav}/internal/navigationcontroller.cpp ${_nav}/internal/navigationcontroller.h
    ${_nav}/internal/linuxplatformtheme.cpp ${_nav}/internal/linuxplatformtheme.h
    ${_nav}/internal/navigationuiactions.cpp ${_nav}/internal/navigationuiactions.h
    ${_nav}/internal/themeconverter.cpp ${_nav}/internal/themeconverter.h
    ${_nav}/internal/uiactionsregister.cpp ${_nav}/internal/uiactionsregister.h
    ${_nav}/internal/uiarrangement.cpp ${_nav}/internal/uiarrangement.h
    ${_nav}/view/widgetstyle.cpp ${_nav}/view/widgetstyle.h)
target_include_directories(loom_ui_navigation PUBLIC ${CMAKE_SOURCE_DIR}/loom)
target_link_libraries(loom_ui_navigation PUBLIC loom_ui loom_actions loom_rcommand loom_global Qt6::Gui Qt6::Widgets Qt6::Quick Qt6::DBus)

if(MG_BUILD_TESTS)
    file(GLOB _nav_tests CONFIGURE_DEPENDS ${_nav}/tests/navigation/*.cpp ${_nav}/tests/navigation/*.h)
    mg_add_gtest(loom_ui_navigation_tests SOURCES ${_nav_tests} LIBS loom_ui_navigation)

    # The widget style over the real UI configuration and theme object, with the UI core's test support.
    mg_add_gtest(loom_ui_widgetstyle_tests
        SOURCES ${_nav}/tests/navigation/widgetstyle/widgetstyle_tests.cpp
                ${_nav}/tests/uitestsupport.cpp
                ${CMAKE_SOURCE_DIR}/loom/framework/global/tests/apptestutils.cpp
        LIBS loom_ui_navigation)

    # The QML view types and accessible items in a real engine, with the UI core's test support.
    find_package(Qt6 REQUIRED COMPONENTS Test)
    file(GLOB _viewtypes_tests CONFIGURE_DEPENDS ${_nav}/tests/viewtypes/*.cpp ${_nav}/tests/viewtypes/*.h)
    mg_add_gtest(loom_ui_viewtypes_tests
        SOURCES ${_viewtypes_tests}
                ${_nav}/tests/uitestsupport.cpp
                ${_nav}/tests/xserver.cpp
                ${CMAKE_SOURCE_DIR}/loom/framework/global/tests/apptestutils.cpp
        LIBS loom_ui_navigation Qt6::Test)

    # The platform theme: once without any session bus, once on a private bus of its own.
    mg_add_gtest(loom_ui_platformtheme_tests
        SOURCES ${_nav}/tests/navigation/platformtheme/linuxplatformtheme_tests.cpp
        LIBS loom_ui_navigation
        ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")
    find_program(DBUS_RUN_SESSION dbus-run-session)
    if(DBUS_RUN_SESSION AND TARGET loom_ui_platformtheme_tests)
        add_test(NAME LinuxPlatformTheme.PrivateSessionBus
                 COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:loom_ui_platformtheme_tests>
                         --gtest_filter=LinuxPlatformTheme.*)
        set_tests_properties(LinuxPlatformTheme.PrivateSessionBus PROPERTIES
            ENVIRONMENT "${MG_TEST_ENVIRONMENT};MG_PRIVATE_SESSION_BUS=1" TIMEOUT 120)
    endif()
endif()

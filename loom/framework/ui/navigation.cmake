# Navigation, UI actions register, arrangement, widget style and platform theme.
# Included from CMakeLists.txt; builds loom_ui_navigation over the UI core.
set(_nav ${CMAKE_CURRENT_LIST_DIR})
add_library(loom_ui_navigation STATIC
    ${_nav}/inavigation.h
    ${_nav}/inavigationcontroller.h
    ${_nav}/iuiactionsregister.h
    ${_nav}/iuicontextresolver.h
    ${_nav}/uiaction.h
    ${_nav}/internal/navigationcommands.h
    ${_nav}/internal/navigationcontroller.cpp ${_nav}/internal/navigationcontroller.h
    ${_nav}/internal/navigationuiactions.cpp ${_nav}/internal/navigationuiactions.h
    ${_nav}/internal/uiactionsregister.cpp ${_nav}/internal/uiactionsregister.h)
target_include_directories(loom_ui_navigation PUBLIC ${CMAKE_SOURCE_DIR}/loom)
target_link_libraries(loom_ui_navigation PUBLIC loom_actions loom_rcommand loom_global Qt6::Gui Qt6::Quick)

if(MG_BUILD_TESTS)
    file(GLOB _nav_tests CONFIGURE_DEPENDS ${_nav}/tests/navigation/*.cpp ${_nav}/tests/navigation/*.h)
    mg_add_gtest(loom_ui_navigation_tests SOURCES ${_nav_tests} LIBS loom_ui_navigation)
endif()

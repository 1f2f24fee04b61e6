# The file and colour pickers, the top-level widget dialog and the small painted views, focus listener and
# radio-button group box of Loom.UiComponents, in the same library and QML module.
set(_pickers qml/Loom/UiComponents)
target_sources(loom_uicomponents PRIVATE
    ${_pickers}/filepickermodel.cpp ${_pickers}/filepickermodel.h
    ${_pickers}/colorpickermodel.cpp ${_pickers}/colorpickermodel.h
    ${_pickers}/topleveldialog.cpp ${_pickers}/topleveldialog.h
    ${_pickers}/smallviews.cpp ${_pickers}/smallviews.h)

if(MG_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests/pickers ${CMAKE_CURRENT_BINARY_DIR}/tests/pickers)
endif()

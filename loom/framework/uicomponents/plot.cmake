# The polyline plot of Loom.UiComponents, in the same library and QML module: its QML_ELEMENT declaration
# reaches the module's type registration through the target's moc output.
set(_plot qml/Loom/UiComponents)
target_sources(loom_uicomponents PRIVATE ${_plot}/polylineplot.cpp ${_plot}/polylineplot.h)

if(MG_BUILD_TESTS)
    mg_add_subdirectory_if_present(tests/plot)
endif()

# The legacy tree view's native types, QML module Loom.UiComponents.LegacyTreeView: the tree model adaptor and
# the style, padding and selection-mode types. Linked into the program with its plugin registered statically.
set(_treeview qml/Loom/UiComponents/LegacyTreeView)
add_library(loom_legacytreeview STATIC)
set_target_properties(loom_legacytreeview PROPERTIES AUTOMOC ON)
target_include_directories(loom_legacytreeview PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${_treeview})
target_link_libraries(loom_legacytreeview PUBLIC Qt6::Core Qt6::Qml)
qt_add_qml_module(loom_legacytreeview
    URI Loom.UiComponents.LegacyTreeView
    VERSION 1.0
    PLUGIN_TARGET loom_legacytreeview_qmlplugin
    CLASS_NAME Loom_UiComponents_LegacyTreeViewPlugin
    TYPEINFO loom_legacytreeview_qml.qmltypes
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qml/Loom/UiComponents/LegacyTreeView
    IMPORTS Loom.UiComponents
    SOURCES ${_treeview}/qquicktreemodeladaptor.cpp ${_treeview}/qquicktreemodeladaptor.h
            ${_treeview}/qquickabstractstyle.cpp ${_treeview}/qquickabstractstyle.h
            ${_treeview}/qquickpadding.h
            ${_treeview}/qquickselectionmode.h)

if(MG_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests/treeview ${CMAKE_CURRENT_BINARY_DIR}/tests/treeview)
endif()

# The list, table, validator and shortcut-override types of Loom.UiComponents, in the same library and QML
# module: their QML_ELEMENT declarations reach the module's type registration through the target's moc output.
set(_models qml/Loom/UiComponents)
target_sources(loom_uicomponents PRIVATE
    ${_models}/qmllistproperty.h
    ${_models}/rowsfilterproxy.cpp ${_models}/rowsfilterproxy.h
    ${_models}/sortfilterproxymodel.cpp ${_models}/sortfilterproxymodel.h
    ${_models}/itemmultiselectionmodel.cpp ${_models}/itemmultiselectionmodel.h
    ${_models}/selectableitemlistmodel.cpp ${_models}/selectableitemlistmodel.h
    ${_models}/abstracttableviewmodel.cpp ${_models}/abstracttableviewmodel.h
    ${_models}/testtableviewmodel.cpp ${_models}/testtableviewmodel.h
    ${_models}/tablesortfilterproxymodel.cpp ${_models}/tablesortfilterproxymodel.h
    ${_models}/inputvalidators.cpp ${_models}/inputvalidators.h
    ${_models}/shortcutoverridemodel.cpp ${_models}/shortcutoverridemodel.h
    ${_models}/filteredflyoutmodel.cpp ${_models}/filteredflyoutmodel.h)

if(MG_BUILD_TESTS)
    mg_add_subdirectory_if_present(tests/models)
endif()

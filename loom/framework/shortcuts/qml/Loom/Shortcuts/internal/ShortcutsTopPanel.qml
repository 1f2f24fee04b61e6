import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    id: root

    property alias canEditCurrentShortcut: defineButton.enabled
    property alias canClearCurrentShortcuts: clearButton.enabled
    readonly property string searchText: searchField.text.trim()
    property int buttonMinWidth: 0
    property var navigation: null

    signal startEditCurrentShortcutRequested()
    signal clearSelectedShortcutsRequested()

    function setSearchText(text) {
        searchField.text = text
    }

    Button {
        id: defineButton
        objectName: "DefineShortcutButton"
        Layout.minimumWidth: root.buttonMinWidth
        text: qsTrc("shortcuts", "Define\u2026")
        onClicked: root.startEditCurrentShortcutRequested()
    }
    Button {
        id: clearButton
        objectName: "ClearShortcutsButton"
        Layout.minimumWidth: root.buttonMinWidth
        text: qsTrc("global", "Clear")
        onClicked: root.clearSelectedShortcutsRequested()
    }
    Item { Layout.fillWidth: true }
    TextField {
        id: searchField
        objectName: "ShortcutSearchField"
        Layout.preferredWidth: 160
        placeholderText: qsTrc("shortcuts", "Search shortcut")
    }
}

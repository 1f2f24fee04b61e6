import QtQuick
import QtQuick.Layouts
import Loom.Shortcuts

// The shortcuts editor of the preferences: edits a copy of the register's list until apply().
Item {
    id: root

    property var navigationSection: null
    property int navigationOrderStart: 0
    property string shortcutCodeKey: ""

    readonly property int buttonMinWidth: 104
    property alias model: shortcutsModel
    property alias dialog: editDialog

    function apply() {
        return shortcutsModel.apply()
    }
    function reset() {
        shortcutsModel.reset()
    }
    function startEditCurrentShortcut() {
        editDialog.load(shortcutsModel.currentShortcut, shortcutsModel.shortcuts())
        editDialog.open()
    }

    ShortcutsModel {
        id: shortcutsModel
        selection: list.sourceSelection
    }

    StandardEditShortcutDialog {
        id: editDialog
        onApplyNewSequenceRequested: function(newSequence, conflictShortcutIndex) {
            shortcutsModel.applySequenceToCurrentShortcut(newSequence, conflictShortcutIndex)
        }
    }

    Component.onCompleted: {
        shortcutsModel.load()
        topPanel.setSearchText(root.shortcutCodeKey)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 20

        ShortcutsTopPanel {
            id: topPanel
            objectName: "ShortcutsTopPanel"
            Layout.fillWidth: true
            buttonMinWidth: root.buttonMinWidth
            canEditCurrentShortcut: Boolean(shortcutsModel.currentShortcut)
            canClearCurrentShortcuts: list.hasSelection
            onStartEditCurrentShortcutRequested: root.startEditCurrentShortcut()
            onClearSelectedShortcutsRequested: shortcutsModel.clearSelectedShortcuts()
        }

        ShortcutsList {
            id: list
            objectName: "ShortcutsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceModel: shortcutsModel
            searchText: topPanel.searchText
            navigationOrderStart: root.navigationOrderStart + 2
            onStartEditCurrentShortcutRequested: root.startEditCurrentShortcut()
        }

        ShortcutsBottomPanel {
            id: bottomPanel
            objectName: "ShortcutsBottomPanel"
            Layout.fillWidth: true
            buttonMinWidth: root.buttonMinWidth
            canResetCurrentShortcut: list.hasSelection
            onImportShortcutsFromFileRequested: shortcutsModel.importShortcutsFromFile()
            onExportShortcutsToFileRequested: shortcutsModel.exportShortcutsToFile()
            onResetToDefaultSelectedShortcuts: shortcutsModel.resetToDefaultSelectedShortcuts()
        }
    }
}

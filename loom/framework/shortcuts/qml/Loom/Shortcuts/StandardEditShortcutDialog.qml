import QtQuick
import Loom.Shortcuts

StyledDialogView {
    id: root

    signal load(var currentShortcut, var allShortcuts)
    signal applyNewSequenceRequested(string newSequence, int conflictShortcutIndex)

    property alias content: body

    title: qsTrc("shortcuts", "Enter shortcut sequence")
    contentWidth: 538
    contentHeight: 200
    margins: 20

    onLoad: function(currentShortcut, allShortcuts) { model.load(currentShortcut, allShortcuts) }
    onNavigationActivateRequested: body.requestActive()

    EditShortcutModel {
        id: model
        onApplyNewSequenceRequested: function(newSequence, conflictShortcutIndex) {
            root.applyNewSequenceRequested(newSequence, conflictShortcutIndex)
        }
    }

    EditShortcutDialogContent {
        id: body
        navigationSection: root.navigationSection
        headerText: qsTrc("shortcuts", "Define keyboard shortcut")
        originShortcutText: model.cleared ? "" : model.originSequence
        newShortcutText: model.newSequence
        informationText: model.conflictWarning

        onKeyPressed: function(event) { model.inputKey(event.key, event.modifiers) }
        onClearRequested: model.clear()
        onSaveRequested: {
            model.trySave()
            root.accept()
        }
        onCancelRequested: root.reject()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    id: root

    property alias canResetCurrentShortcut: resetButton.enabled
    property int buttonMinWidth: 0
    property var navigation: null

    signal importShortcutsFromFileRequested()
    signal exportShortcutsToFileRequested()
    signal resetToDefaultSelectedShortcuts()

    Button {
        objectName: "ImportButton"
        Layout.minimumWidth: root.buttonMinWidth
        text: qsTrc("shortcuts", "Import")
        onClicked: root.importShortcutsFromFileRequested()
    }
    Button {
        objectName: "ExportButton"
        Layout.minimumWidth: root.buttonMinWidth
        text: qsTrc("shortcuts", "Export")
        onClicked: root.exportShortcutsToFileRequested()
    }
    Item { Layout.fillWidth: true }
    Button {
        id: resetButton
        objectName: "ResetButton"
        Layout.minimumWidth: root.buttonMinWidth
        text: qsTrc("shortcuts", "Reset to default")
        onClicked: root.resetToDefaultSelectedShortcuts()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The edit dialog's body: it holds the keyboard focus and reports every key press; it keeps no state.
Item {
    id: root

    property var navigationSection: null
    property alias headerText: header.text
    property alias originShortcutText: originField.text
    property alias newShortcutText: newField.text
    property alias informationText: information.text

    signal saveRequested()
    signal cancelRequested()
    signal clearRequested()
    signal keyPressed(var event)

    function requestActive() {
        root.forceActiveFocus()
    }

    anchors.fill: parent
    focus: true

    // Every key but Escape and Tab is claimed, so that a key bound to a shortcut is typed here instead.
    Keys.onShortcutOverride: function(event) {
        event.accepted = event.key !== Qt.Key_Escape && event.key !== Qt.Key_Tab
    }
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Tab) {
            root.focus = false
            return
        }
        event.accepted = true
        root.keyPressed(event)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 20

        Label {
            id: header
            objectName: "header"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            font.bold: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            Label {
                id: information
                objectName: "information"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.StyledText
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 12
                columnSpacing: 12

                Label {
                    Layout.alignment: Qt.AlignVCenter
                    text: qsTrc("shortcuts", "Old shortcut:")
                }
                TextField {
                    id: originField
                    objectName: "originField"
                    Layout.fillWidth: true
                    enabled: false
                }

                Label {
                    Layout.alignment: Qt.AlignVCenter
                    text: qsTrc("shortcuts", "New shortcut:")
                }
                TextField {
                    id: newField
                    objectName: "newField"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: qsTrc("shortcuts", "Type to set shortcut")
                    background: Rectangle {
                        border.color: root.palette.highlight
                        border.width: 1
                        color: root.palette.base
                    }
                    // Typed keys never edit the field: they go back to the body.
                    onActiveFocusChanged: if (activeFocus) root.forceActiveFocus()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "clearButton"
                text: qsTrc("global", "Clear")
                focusPolicy: Qt.NoFocus
                onClicked: root.clearRequested()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: qsTrc("global", "Cancel")
                focusPolicy: Qt.NoFocus
                onClicked: root.cancelRequested()
            }
            Button {
                objectName: "saveButton"
                text: qsTrc("global", "Save")
                focusPolicy: Qt.NoFocus
                onClicked: root.saveRequested()
            }
        }
    }
}

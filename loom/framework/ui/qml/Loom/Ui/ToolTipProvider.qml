import QtQuick

// The one tool tip of a window: shows what the window's tool tip service asks for, below the asking
// item, and unloads the popup once it closed, so the next request makes a fresh one.
Item {
    id: root

    property var provider: ui.tooltip

    anchors.fill: parent

    Loader {
        id: toolTipLoader

        anchors.fill: parent
        active: false

        sourceComponent: StyledToolTip {
            onClosed: Qt.callLater(toolTipLoader.unloadToolTip)
        }

        function loadToolTip() {
            toolTipLoader.active = true
        }

        function unloadToolTip() {
            toolTipLoader.active = false
        }

        function open(parent, title, description, shortcut) {
            toolTipLoader.loadToolTip()
            toolTipLoader.update(parent, title, description, shortcut)
            if (toolTipLoader.item) {
                toolTipLoader.item.open()
            }
        }

        function close() {
            if (toolTipLoader.item) {
                toolTipLoader.item.close()
            }
        }

        function update(parent, title, description, shortcut) {
            var toolTip = toolTipLoader.item
            if (!toolTip) {
                return
            }
            // Covering the asking item makes it the popup's parent, which the popup places itself below.
            root.parent = parent
            toolTip.title = title
            toolTip.description = description
            toolTip.shortcut = shortcut
        }
    }

    Connections {
        target: root.provider

        function onShowToolTip(item, title, description, shortcut) {
            toolTipLoader.open(item, title, description, shortcut)
        }

        function onHideToolTip() {
            if (toolTipLoader.active) {
                toolTipLoader.close()
            }
        }
    }
}

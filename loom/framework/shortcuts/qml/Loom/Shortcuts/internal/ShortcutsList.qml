import QtQuick
import QtQuick.Controls
import QtQml.Models

// Until the shared value list exists: a two-column list over the rows of the source model that pass the
// filter (a search key holding the search text in any case, and a title at all). Rows are kept as
// source rows, so the selection needs no mapping.
ListView {
    id: root

    property var sourceModel: null
    property string searchText: ""
    property int navigationOrderStart: 0
    readonly property var sourceSelection: selectionModel.selection
    readonly property bool hasSelection: selectionModel.hasSelection
    // The source rows shown, in order.
    property var shownRows: []

    signal startEditCurrentShortcutRequested()

    readonly property int titleRole: 257
    readonly property int sequenceRole: 259
    readonly property int searchKeyRole: 260

    function accepts(row) {
        const index = sourceModel.index(row, 0)
        if (String(sourceModel.data(index, titleRole)) === "") {
            return false
        }
        const wanted = searchText.toLowerCase()
        return wanted === "" || String(sourceModel.data(index, searchKeyRole)).toLowerCase().indexOf(wanted) >= 0
    }

    function refilter() {
        selectionModel.clear()
        const rows = []
        const count = sourceModel ? sourceModel.rowCount() : 0
        for (let row = 0; row < count; ++row) {
            if (accepts(row)) {
                rows.push(row)
            }
        }
        shownRows = rows
    }

    function selectRow(sourceRow, adding) {
        const index = sourceModel.index(sourceRow, 0)
        selectionModel.select(index, adding ? ItemSelectionModel.Toggle : ItemSelectionModel.ClearAndSelect)
        selectionModel.setCurrentIndex(index, ItemSelectionModel.NoUpdate)
    }

    clip: true
    model: shownRows
    onSearchTextChanged: refilter()
    onSourceModelChanged: refilter()

    ItemSelectionModel {
        id: selectionModel
        model: root.sourceModel
    }

    Connections {
        target: root.sourceModel
        function onModelReset() { root.refilter() }
        function onDataChanged() { root.shownRows = root.shownRows.slice() }
    }

    header: Row {
        height: 28
        Label { width: root.width / 2; text: qsTrc("shortcuts", "action").toUpperCase(); font.bold: true }
        Label { width: root.width / 2; text: qsTrc("shortcuts", "shortcut").toUpperCase(); font.bold: true }
    }

    delegate: Rectangle {
        required property var modelData
        readonly property int sourceRow: modelData
        readonly property bool selected: selectionModel.selection && selectionModel.isRowSelected(sourceRow)

        width: root.width
        height: 32
        color: selected ? root.palette.highlight : "transparent"

        Row {
            anchors.fill: parent
            Label {
                width: parent.width / 2
                anchors.verticalCenter: parent.verticalCenter
                text: root.sourceModel.data(root.sourceModel.index(sourceRow, 0), root.titleRole)
            }
            Label {
                width: parent.width / 2
                anchors.verticalCenter: parent.verticalCenter
                text: root.sourceModel.data(root.sourceModel.index(sourceRow, 0), root.sequenceRole)
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: function(mouse) { root.selectRow(sourceRow, mouse.modifiers & Qt.ControlModifier) }
            onDoubleClicked: {
                root.selectRow(sourceRow, false)
                root.startEditCurrentShortcutRequested()
            }
        }
    }
}

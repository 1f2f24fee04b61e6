import QtQuick
import Loom.Shortcuts

// The window's live keyboard shortcuts: one window shortcut per key sequence of the model, rebuilt as a
// whole whenever the model's map changes.
QtObject {
    id: root

    property list<QtObject> objects
    property ShortcutsInstanceModel model: ShortcutsInstanceModel {
        onShortcutsChanged: root.rebuild()
    }
    property Component component: Component {
        Shortcut {
            context: Qt.WindowShortcut
            enabled: root.model.active
            onActivated: root.model.activate(sequence)
        }
    }

    // A Shortcut never handles its own deferred deletion, so destroy() alone would leave every replaced
    // one alive: each set lives in a holder, and destroying the holder deletes its shortcuts with it.
    readonly property QtObject _private: QtObject {
        property QtObject holder: null
    }
    readonly property Component _holderComponent: Component {
        QtObject {}
    }

    function rebuild() {
        // Every old shortcut is off before a new one exists, so that no sequence is served twice.
        for (let i = 0; i < objects.length; ++i) {
            objects[i].enabled = false
            objects[i].destroy()
        }
        objects = []
        if (_private.holder) {
            _private.holder.destroy()
        }
        const holder = _holderComponent.createObject(root)
        _private.holder = holder
        const created = []
        const map = model.shortcuts
        for (const key in map) {
            const shortcut = component.createObject(holder, { sequence: key, autoRepeat: Boolean(map[key]) })
            if (shortcut) {
                created.push(shortcut)
            }
        }
        objects = created
    }

    Component.onCompleted: model.init()
}

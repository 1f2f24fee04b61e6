#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/shortcuts/ishortcutsregister.h"

namespace loom::uicomponents {
// Tells a focused text input or menu whether a key offered as a shortcut override is its own. Only the
// keyboard-navigation shortcuts take a key away from the item; ordinary application shortcuts never do.
// Without a shortcuts register every key stays with the item. Main thread only.
class ShortcutOverrideModel : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DirectionKeys directionKeysForOverride READ directionKeysForOverride WRITE setDirectionKeysForOverride NOTIFY directionKeysForOverrideChanged)

    brio::modularity::ContextInject<shortcuts::IShortcutsRegister> shortcutsRegister { this };
    brio::modularity::ContextInject<actions::IActionsDispatcher> actionsDispatcher { this };

public:
    enum class DirectionKey {
        None = 0,
        LeftRight = 1,
        UpDown = 2,
        All = LeftRight | UpDown,
    };
    Q_DECLARE_FLAGS(DirectionKeys, DirectionKey)
    Q_FLAG(DirectionKeys)

    explicit ShortcutOverrideModel(QObject* parent = nullptr);

    DirectionKeys directionKeysForOverride() const { return m_directionKeys; }
    void setDirectionKeysForOverride(DirectionKeys keys);

    Q_INVOKABLE void init();
    Q_INVOKABLE bool isShortcutOverrideAllowed(Qt::Key key, Qt::KeyboardModifiers modifiers) const;
    Q_INVOKABLE bool handleShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers);

signals:
    void directionKeysForOverrideChanged();

private:
    void loadNavigationShortcuts();
    shortcuts::Shortcut findNavigationShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers) const;

    shortcuts::ShortcutList m_navigationShortcuts;
    DirectionKeys m_directionKeys = DirectionKey::None;
};
} // namespace loom::uicomponents

Q_DECLARE_OPERATORS_FOR_FLAGS(loom::uicomponents::ShortcutOverrideModel::DirectionKeys)

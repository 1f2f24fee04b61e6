#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/shortcuts/ishortcutscontroller.h"
#include "framework/shortcuts/ishortcutsregister.h"

namespace loom::shortcuts {
// The live shortcuts of one window: every key sequence of the window's register with its auto-repeat
// flag, the register's active flag, and activations handed to the controller. Main thread only.
class ShortcutsInstanceModel : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantMap shortcuts READ shortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit ShortcutsInstanceModel(QObject* parent = nullptr);

    // Key: a sequence as the register stores it; value: true only when every holder auto-repeats.
    QVariantMap shortcuts() const;
    bool active() const;

    // Subscribes once to the register and loads the map; a second call only loads again.
    Q_INVOKABLE void init();
    Q_INVOKABLE void activate(const QString& seq);

signals:
    void shortcutsChanged();
    void activeChanged();

protected:
    virtual void loadShortcutMap();
    virtual void activateSequence(const QString& seq);

private:
    brio::modularity::ContextInject<IShortcutsRegister> m_register { this };
    brio::modularity::ContextInject<IShortcutsController> m_controller { this };

    QVariantMap m_shortcuts;
};
} // namespace loom::shortcuts

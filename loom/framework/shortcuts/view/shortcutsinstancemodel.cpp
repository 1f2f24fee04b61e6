#include "framework/shortcuts/view/shortcutsinstancemodel.h"

#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::shortcuts;

ShortcutsInstanceModel::ShortcutsInstanceModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

QVariantMap ShortcutsInstanceModel::shortcuts() const
{
    return m_shortcuts;
}

bool ShortcutsInstanceModel::active() const
{
    const auto& reg = m_register();
    return reg && reg->active();
}

void ShortcutsInstanceModel::init()
{
    if (const auto& reg = m_register()) {
        reg->shortcutsChanged().onReceive(this, [this]() { loadShortcutMap(); });
        reg->activeChanged().onReceive(this, [this]() { emit activeChanged(); });
    }
    loadShortcutMap();
}

void ShortcutsInstanceModel::activate(const QString& seq)
{
    activateSequence(seq);
}

void ShortcutsInstanceModel::loadShortcutMap()
{
    m_shortcuts.clear();
    if (const auto& reg = m_register()) {
        for (const Shortcut& sc : reg->shortcuts()) {
            for (const std::string& seq : sc.sequences) {
                const QString key = QString::fromStdString(seq);
                const auto it = m_shortcuts.find(key);
                if (it == m_shortcuts.end()) {
                    m_shortcuts.insert(key, sc.autoRepeat);
                } else if (it->toBool() && !sc.autoRepeat) {
                    *it = false;
                }
            }
        }
    }
    emit shortcutsChanged();
}

void ShortcutsInstanceModel::activateSequence(const QString& seq)
{
    if (const auto& controller = m_controller()) {
        controller->activate(seq.toStdString());
    }
}

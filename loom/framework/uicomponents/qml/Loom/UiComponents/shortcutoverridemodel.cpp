#include "shortcutoverridemodel.h"

#include <QKeySequence>
#include <QSet>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

namespace loom::uicomponents {
namespace {
const char* const NAVIGATION_CODES[] = { "nav-next-section", "nav-prev-section", "nav-next-panel", "nav-prev-panel",
    "nav-next-tab", "nav-prev-tab", "nav-trigger-control", "nav-first-control", "nav-last-control",
    "nav-nextrow-control", "nav-prevrow-control" };

bool isModifierOnly(Qt::Key key)
{
    static const QSet<int> keys { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_CapsLock,
        Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_AltGr, Qt::Key_unknown };
    return keys.contains(key);
}

void normalise(Qt::Key& key, Qt::KeyboardModifiers& modifiers)
{
    // Shift+Tab arrives as Backtab; navigation stores it as Shift+Tab.
    if (key == Qt::Key_Backtab && modifiers == Qt::ShiftModifier) {
        key = Qt::Key_Tab;
    }
    modifiers &= ~Qt::KeypadModifier;
}
} // namespace

ShortcutOverrideModel::ShortcutOverrideModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
}

void ShortcutOverrideModel::setDirectionKeysForOverride(DirectionKeys keys)
{
    if (m_directionKeys == keys) {
        return;
    }
    m_directionKeys = keys;
    emit directionKeysForOverrideChanged();
    loadNavigationShortcuts();
}

void ShortcutOverrideModel::init()
{
    if (auto reg = shortcutsRegister()) {
        reg->shortcutsChanged().subscribe(this, [this]() { loadNavigationShortcuts(); });
    } else {
        LOGW() << "no shortcuts register: every key stays with the item";
    }
    loadNavigationShortcuts();
}

void ShortcutOverrideModel::loadNavigationShortcuts()
{
    m_navigationShortcuts.clear();
    auto reg = shortcutsRegister();
    if (!reg) {
        return;
    }
    std::vector<std::string> codes(std::begin(NAVIGATION_CODES), std::end(NAVIGATION_CODES));
    if (!(m_directionKeys & DirectionKey::LeftRight)) {
        codes.insert(codes.end(), { "nav-left", "nav-right" });
    }
    if (!(m_directionKeys & DirectionKey::UpDown)) {
        codes.insert(codes.end(), { "nav-up", "nav-down" });
    }
    for (const std::string& code : codes) {
        m_navigationShortcuts.push_back(reg->shortcut(code));
    }
}

shortcuts::Shortcut ShortcutOverrideModel::findNavigationShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    const QKeySequence pressed(QKeyCombination(modifiers, key));
    for (const shortcuts::Shortcut& shortcut : m_navigationShortcuts) {
        for (const std::string& sequence : shortcut.sequences) {
            if (QKeySequence(QString::fromStdString(sequence), QKeySequence::NativeText) == pressed) {
                return shortcut;
            }
        }
    }
    return shortcuts::Shortcut();
}

bool ShortcutOverrideModel::isShortcutOverrideAllowed(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    normalise(key, modifiers);
    if (isModifierOnly(key)) {
        return true;
    }
    return findNavigationShortcut(key, modifiers).action.empty();
}

bool ShortcutOverrideModel::handleShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    normalise(key, modifiers);
    if (isModifierOnly(key)) {
        return false;
    }
    const shortcuts::Shortcut found = findNavigationShortcut(key, modifiers);
    if (found.action.empty()) {
        return false;
    }
    auto dispatcher = actionsDispatcher();
    if (!dispatcher) {
        LOGW() << "no actions dispatcher: navigation shortcut not run: " << found.action;
        return false;
    }
    dispatcher->dispatch(found.action);
    return true;
}
} // namespace loom::uicomponents

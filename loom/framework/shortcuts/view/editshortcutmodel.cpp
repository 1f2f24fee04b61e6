#include "framework/shortcuts/view/editshortcutmodel.h"

#include <QCoreApplication>

#include "framework/global/modularity/ioc.h"
#include "framework/shortcuts/view/shortcutsmodel.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
bool isIgnoredKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

bool keepsShift(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_F1 && key <= Qt::Key_F35)) {
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
    // Shift+Tab is a binding of its own (the default "nav-prev-panel"); without Shift it would read as Tab.
    case Qt::Key_Tab:
        return true;
    default:
        return false;
    }
}

QString shortcutsText(const char* text)
{
    return QCoreApplication::translate("shortcuts", text);
}
} // namespace

EditShortcutModel::EditShortcutModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

QString EditShortcutModel::originSequence() const
{
    return displaySequences(splitSequences(m_originSequence));
}

QString EditShortcutModel::newSequence() const
{
    return m_newSequence.toString(QKeySequence::NativeText);
}

QString EditShortcutModel::conflictWarning() const
{
    const QString title = m_conflictShortcut.value("title").toString();
    return title.isEmpty() ? QString() : shortcutsText("This shortcut is already assigned to: <b>%1</b>").arg(title);
}

bool EditShortcutModel::cleared() const
{
    return m_cleared;
}

QString EditShortcutModel::portableNewSequence() const
{
    return m_newSequence.toString(QKeySequence::PortableText);
}

void EditShortcutModel::clearNewSequence()
{
    if (m_newSequence.isEmpty() && m_conflictShortcut.isEmpty()) {
        return;
    }
    m_newSequence = QKeySequence();
    m_conflictShortcut.clear();
    emit newSequenceChanged();
}

void EditShortcutModel::load(const QVariant& shortcut, const QVariantList& allShortcuts)
{
    clearNewSequence();
    m_allShortcuts = allShortcuts;
    m_potentialConflicts.clear();

    const QVariantMap edited = shortcut.toMap();
    const QString context = edited.value("context").toString();
    for (const QVariant& other : allShortcuts) {
        if (other == shortcut) {
            continue;
        }
        if (contextsOverlap(other.toMap().value("context").toString(), context)) {
            m_potentialConflicts << other;
        }
    }
    m_originSequence = edited.value("sequence").toString();
    m_originTitle = edited.value("title").toString();

    m_cleared = false;
    emit originSequenceChanged();
    emit clearedChanged();
}

void EditShortcutModel::inputKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    int keyCode = key;
    if (keyCode == Qt::Key_Backtab && modifiers == Qt::ShiftModifier) {
        keyCode = Qt::Key_Tab;
    }
    if (isIgnoredKey(keyCode)) {
        return;
    }
    if (modifiers.testFlag(Qt::ShiftModifier) && !keepsShift(keyCode)) {
        modifiers &= ~Qt::ShiftModifier;
    }

    const QKeyCombination combination(modifiers, static_cast<Qt::Key>(keyCode));
    const QKeySequence sequence(combination);
    if (m_newSequence == sequence) {
        return;
    }
    m_newSequence = sequence;
    checkConflicts();
    emit newSequenceChanged();
}

void EditShortcutModel::checkConflicts()
{
    m_conflictShortcut.clear();
    const QString typed = portableNewSequence();
    for (const QVariant& candidate : std::as_const(m_potentialConflicts)) {
        const QVariantMap map = candidate.toMap();
        for (const std::string& piece : splitSequences(map.value("sequence").toString())) {
            if (QString::fromStdString(piece) == typed) {
                m_conflictShortcut = map;
                return;
            }
        }
    }
}

void EditShortcutModel::clear()
{
    clearNewSequence();
    m_cleared = true;
    emit originSequenceChanged();
    emit clearedChanged();
}

void EditShortcutModel::trySave()
{
    const QString text = portableNewSequence();
    if (originSequence().isEmpty() && m_cleared) {
        return;
    }
    if (text == m_originSequence) {
        return;
    }
    m_originSequence = text;

    const QString warning = conflictWarning();
    if (warning.isEmpty()) {
        emit applyNewSequenceRequested(m_originSequence, -1);
        return;
    }

    const auto& interactive = m_interactive();
    if (!interactive) {
        return;
    }
    const std::string question = (warning + "<br><br>"
        + shortcutsText("Are you sure you want to assign it to <b>%1</b> instead?").arg(m_originTitle))
                                     .toStdString();
    interactive
        ->warning(shortcutsText("Reassign shortcut").toStdString(),
            IInteractive::Text(question, IInteractive::TextFormat::RichText),
            { interactive->buttonData(IInteractive::Cancel), interactive->buttonData(IInteractive::Ok) },
            IInteractive::Ok, IInteractive::WithIcon, std::string())
        .onResolve(this, [this](const IInteractive::Result& result) {
            if (result.button != IInteractive::Ok) {
                return;
            }
            const int index = static_cast<int>(m_allShortcuts.indexOf(QVariant(m_conflictShortcut)));
            emit applyNewSequenceRequested(m_originSequence, index);
        });
}

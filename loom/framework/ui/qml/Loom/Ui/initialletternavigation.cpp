#include "initialletternavigation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSet>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"
#include "navigationcontrol.h"
#include "navigationsection.h"

using namespace loom::ui;

namespace {
QString fold(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KD).toLower();
}

bool isResetKey(int key)
{
    static const QSet<int> keys { Qt::Key_Enter, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
        Qt::Key_Tab, Qt::Key_PageUp, Qt::Key_PageDown };
    return keys.contains(key);
}

bool hasControlCharacter(const QString& text)
{
    static const QRegularExpression pattern("[\\x00-\\x1F\\x7F]");
    return text.contains(pattern);
}
} // namespace

InitialLetterNavigation::InitialLetterNavigation(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(std::chrono::milliseconds(1000));
    connect(&m_resetTimer, &QTimer::timeout, this, &InitialLetterNavigation::reset);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

void InitialLetterNavigation::setStringList(const QStringList& list)
{
    if (m_stringList == list) {
        return;
    }
    m_stringList = list;
    m_foldedList.clear();
    m_foldedList.reserve(list.size());
    for (const QString& entry : list) {
        m_foldedList.append(fold(entry));
    }
    emit stringListChanged();
}

void InitialLetterNavigation::setPanel(NavigationPanel* panel)
{
    if (m_panel == panel) {
        return;
    }
    m_panel = panel;
    emit panelChanged();
}

void InitialLetterNavigation::setControlColumn(int column)
{
    if (m_controlColumn == column) {
        return;
    }
    m_controlColumn = column;
    emit controlColumnChanged();
}

void InitialLetterNavigation::reset()
{
    m_sameLetterRun = true;
    m_searchText.clear();
    m_lastTyped.clear();
}

bool InitialLetterNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (isResetKey(key) || (key == Qt::Key_Space && m_searchText.isEmpty())) {
        reset();
        return QObject::eventFilter(watched, event);
    }
    const QString typed = fold(keyEvent->text());
    if (typed.isEmpty() || hasControlCharacter(typed)) {
        reset();
        return QObject::eventFilter(watched, event);
    }

    // Not a shortcut; the key press itself still reaches the focused item.
    keyEvent->accept();
    m_resetTimer.start();
    if (!m_lastTyped.isEmpty() && m_lastTyped != typed) {
        m_sameLetterRun = false;
    }
    m_searchText += typed;
    m_lastTyped = typed;

    const int row = matchingRow(typed);
    if (row < 0) {
        return key != Qt::Key_Space;
    }
    emit requestVisible(row);
    navigateToIndex(INavigation::Index { m_controlColumn, row });
    return true;
}

int InitialLetterNavigation::matchingRow(const QString& typed) const
{
    const auto& controller = m_navigationController.get();
    const INavigationControl* active = controller ? controller->activeControl() : nullptr;
    // Without an active control the first entry is a candidate too.
    int start = 0;
    if (active) {
        const int current = active->index().row;
        start = m_sameLetterRun ? current + 1 : current;
    }
    const QString& needle = m_sameLetterRun ? typed : m_searchText;
    const qsizetype length = needle.size();
    // Exact comparison of the leading characters: the entries are folded already, so no case or
    // normalisation work remains per entry.
    auto matches = [&needle, length](const QString& entry) {
        return entry.size() >= length && QStringView(entry.constData(), length) == needle;
    };
    const int count = static_cast<int>(m_foldedList.size());
    for (int i = std::max(start, 0); i < count; ++i) {
        if (matches(m_foldedList.at(i))) {
            return i;
        }
    }
    for (int i = 0; i < std::min(start, count); ++i) {
        if (matches(m_foldedList.at(i))) {
            return i;
        }
    }
    return -1;
}

void InitialLetterNavigation::navigateToIndex(const INavigation::Index& index)
{
    INavigationSection* section = m_panel ? m_panel->section() : nullptr;
    IF_ASSERT_FAILED(section)
    {
        return;
    }
    const auto& controller = m_navigationController.get();
    if (!controller) {
        return;
    }
    const bool ok
        = controller->requestActivateByIndex(section->name().toStdString(), m_panel->name().toStdString(), index);
    IF_ASSERT_FAILED(ok)
    {
        LOGE() << "Index not found in this panel/section - make sure nav control indices match m_stringList indices";
        return;
    }
    if (!controller->isHighlight()) {
        controller->setIsHighlight(true);
    }
}

#include "framework/shortcuts/view/shortcutsmodel.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeySequence>

#include "brio/logger/log.h"

#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
const QString SEPARATOR(", ");

// Descriptions carry no mnemonic markers: an "&" in one is text.
QString translated(const TranslatableString& text)
{
    const QByteArray source = text.text().toQString().toUtf8();
    if (!text.context() || !*text.context()) {
        return QString::fromUtf8(source);
    }
    return QCoreApplication::translate(text.context(), source.constData(), text.disambiguation(), text.pluralCount());
}
} // namespace

QString loom::shortcuts::joinedSequences(const std::vector<std::string>& sequences)
{
    QStringList texts;
    for (const std::string& seq : sequences) {
        texts << QString::fromStdString(seq);
    }
    return texts.join(SEPARATOR);
}

std::vector<std::string> loom::shortcuts::splitSequences(const QString& text)
{
    std::vector<std::string> sequences;
    for (const QString& piece : text.split(SEPARATOR)) {
        sequences.push_back(piece.toStdString());
    }
    return sequences;
}

QString loom::shortcuts::displaySequences(const std::vector<std::string>& sequences)
{
    QList<QKeySequence> keys;
    for (const std::string& seq : sequences) {
        keys << QKeySequence(QString::fromStdString(seq), QKeySequence::NativeText);
    }
    return QKeySequence::listToString(keys, QKeySequence::NativeText);
}

bool loom::shortcuts::contextsOverlap(const QString& first, const QString& second)
{
    const QString any(CTX_ANY);
    return first == any || second == any || first.isEmpty() || second.isEmpty() || first == second;
}

ShortcutsModel::ShortcutsModel(QObject* parent)
    : QAbstractListModel(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

int ShortcutsModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_shortcuts.size());
}

const ui::UiAction& ShortcutsModel::actionOf(const Shortcut& shortcut) const
{
    static const ui::UiAction none;
    const auto& uiActions = m_uiActions();
    return uiActions ? uiActions->action(shortcut.action) : none;
}

QString ShortcutsModel::titleOf(const Shortcut& shortcut) const
{
    const ui::UiAction& action = actionOf(shortcut);
    return action.description.isEmpty() ? action.title.render() : translated(action.description);
}

QVariant ShortcutsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= rowCount()) {
        return QVariant();
    }
    const Shortcut& shortcut = m_shortcuts[static_cast<size_t>(index.row())];
    switch (role) {
    case RoleTitle:
        return titleOf(shortcut);
    case RoleIcon:
        return static_cast<int>(actionOf(shortcut).iconCode);
    case RoleSequence:
        return displaySequences(shortcut.sequences);
    case RoleSearchKey: {
        const ui::UiAction& action = actionOf(shortcut);
        const QString description = action.description.isEmpty() ? QString() : translated(action.description);
        return QString::fromStdString(action.code) + action.title.render() + description
            + displaySequences(shortcut.sequences);
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ShortcutsModel::roleNames() const
{
    return { { RoleTitle, "title" }, { RoleIcon, "icon" }, { RoleSequence, "sequence" },
        { RoleSearchKey, "searchKey" } };
}

void ShortcutsModel::load()
{
    beginResetModel();
    m_shortcuts.clear();

    const auto& reg = m_register();
    if (const auto& uiActions = m_uiActions()) {
        for (const ui::UiAction& action : uiActions->allActions()) {
            if (action.scCtx == CTX_DISABLED) {
                continue;
            }
            Shortcut shortcut = reg ? reg->shortcut(action.code) : Shortcut();
            if (!shortcut.isValid()) {
                shortcut = Shortcut();
                shortcut.action = action.code;
                shortcut.context = action.scCtx;
            }
            m_shortcuts.push_back(std::move(shortcut));
        }
    }
    if (reg) {
        reg->shortcutsChanged().onReceive(
            this, [this]() { load(); }, true);
    }

    // Titles are worked out once, not at every comparison.
    std::vector<std::pair<QString, Shortcut>> titled;
    titled.reserve(m_shortcuts.size());
    for (Shortcut& shortcut : m_shortcuts) {
        QString title = titleOf(shortcut);
        titled.emplace_back(std::move(title), std::move(shortcut));
    }
    std::sort(titled.begin(), titled.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_shortcuts.clear();
    for (auto& entry : titled) {
        m_shortcuts.push_back(std::move(entry.second));
    }

    endResetModel();
}

bool ShortcutsModel::apply()
{
    const ShortcutList list(m_shortcuts.begin(), m_shortcuts.end());
    const auto& reg = m_register();
    const Ret ret = reg ? reg->setShortcuts(list) : make_ret(Ret::Code::UnknownError);
    if (!ret) {
        LOGE() << ret.formatted();
    }
    return ret.success();
}

void ShortcutsModel::reset()
{
    if (const auto& reg = m_register()) {
        reg->resetShortcuts();
    }
}

namespace {
std::vector<std::string> shortcutsFileFilters()
{
    return { (QCoreApplication::translate("shortcuts", "Marigold shortcuts file") + " (*.xml)").toStdString() };
}
} // namespace

void ShortcutsModel::importShortcutsFromFile()
{
    const auto& interactive = m_interactive();
    const auto& reg = m_register();
    if (!interactive || !reg) {
        return;
    }
    const io::path_t home = m_globalConfiguration() ? m_globalConfiguration()->homePath() : io::path_t();
    const io::path_t path = interactive->selectOpeningFileSync(
        QCoreApplication::translate("shortcuts", "Import shortcuts").toStdString(), home, shortcutsFileFilters(), 0);
    if (path.empty()) {
        return;
    }
    // A file that does not read is refused by the register, which leaves the user's table as it was.
    const Ret ret = reg->importFromFile(path);
    if (!ret) {
        LOGE() << ret.formatted();
    }
}

void ShortcutsModel::exportShortcutsToFile()
{
    const auto& interactive = m_interactive();
    const auto& reg = m_register();
    if (!interactive || !reg) {
        return;
    }
    const io::path_t home = m_globalConfiguration() ? m_globalConfiguration()->homePath() : io::path_t();
    const io::path_t path = interactive->selectSavingFileSync(
        QCoreApplication::translate("shortcuts", "Export shortcuts").toStdString(), home, shortcutsFileFilters(), true);
    if (path.empty()) {
        return;
    }
    const Ret ret = reg->exportToFile(path);
    if (!ret) {
        LOGE() << ret.formatted();
    }
}

QItemSelection ShortcutsModel::selection() const
{
    return m_selection;
}

void ShortcutsModel::setSelection(const QItemSelection& selection)
{
    if (selection == m_selection) {
        return;
    }
    m_selection = selection;
    emit selectionChanged();
}

int ShortcutsModel::currentRow() const
{
    if (m_selection.size() != 1) {
        return -1;
    }
    const QItemSelectionRange& range = m_selection.first();
    if (!range.isValid() || range.model() != this || range.top() < 0 || range.top() >= rowCount()) {
        return -1;
    }
    return range.top();
}

std::vector<int> ShortcutsModel::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_selection.indexes()) {
        if (index.isValid() && index.model() == this && index.row() < rowCount()) {
            rows.push_back(index.row());
        }
    }
    return rows;
}

QVariantMap ShortcutsModel::objectOf(const Shortcut& shortcut) const
{
    return {
        { "title", titleOf(shortcut) },
        { "sequence", joinedSequences(shortcut.sequences) },
        { "context", QString::fromStdString(shortcut.context) },
        { "autoRepeat", shortcut.autoRepeat },
    };
}

QVariant ShortcutsModel::currentShortcut() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : QVariant(objectOf(m_shortcuts[static_cast<size_t>(row)]));
}

QVariantList ShortcutsModel::shortcuts() const
{
    QVariantList list;
    for (const Shortcut& shortcut : m_shortcuts) {
        list << objectOf(shortcut);
    }
    return list;
}

void ShortcutsModel::notifyRowChanged(int row)
{
    const QModelIndex idx = index(row);
    emit dataChanged(idx, idx);
}

void ShortcutsModel::applySequenceToCurrentShortcut(const QString& newSequence, int conflictShortcutIndex)
{
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    Shortcut& current = m_shortcuts[static_cast<size_t>(row)];
    current.sequences = splitSequences(newSequence);

    if (conflictShortcutIndex >= 0 && conflictShortcutIndex < rowCount()) {
        Shortcut& conflict = m_shortcuts[static_cast<size_t>(conflictShortcutIndex)];
        std::erase_if(conflict.sequences, [&current](const std::string& seq) {
            return std::find(current.sequences.begin(), current.sequences.end(), seq) != current.sequences.end();
        });
        if (conflict.sequences.empty()) {
            conflict.standardKey = QKeySequence::UnknownKey;
        }
        notifyRowChanged(conflictShortcutIndex);
    }
    notifyRowChanged(row);
}

void ShortcutsModel::clearSelectedShortcuts()
{
    for (const int row : selectedRows()) {
        Shortcut& shortcut = m_shortcuts[static_cast<size_t>(row)];
        shortcut.sequences.clear();
        shortcut.standardKey = QKeySequence::UnknownKey;
        notifyRowChanged(row);
    }
}

void ShortcutsModel::resetToDefaultSelectedShortcuts()
{
    const auto& reg = m_register();
    for (const int row : selectedRows()) {
        Shortcut& shortcut = m_shortcuts[static_cast<size_t>(row)];
        const Shortcut defaultShortcut = reg ? reg->defaultShortcut(shortcut.action) : Shortcut();
        if (defaultShortcut.isValid()) {
            shortcut = defaultShortcut;
        } else {
            shortcut.sequences.clear();
        }

        // Whoever holds the same sequences where this one applies gives them up.
        const QString context = QString::fromStdString(shortcut.context);
        for (int other = 0; other < rowCount(); ++other) {
            Shortcut& candidate = m_shortcuts[static_cast<size_t>(other)];
            if (candidate == shortcut) {
                continue;
            }
            if (contextsOverlap(QString::fromStdString(candidate.context), context)
                && candidate.sequences == shortcut.sequences) {
                candidate.sequences.clear();
                candidate.standardKey = QKeySequence::UnknownKey;
                notifyRowChanged(other);
            }
        }
        notifyRowChanged(row);
    }
}

#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/global/iglobalconfiguration.h"
#include "framework/interactive/iinteractive.h"
#include "framework/shortcuts/ishortcutsregister.h"
#include "framework/ui/iuiactionsregister.h"

namespace loom::shortcuts {
// The sequences of a stored record in one text, ", " between them; and back, cut at every ", ".
QString joinedSequences(const std::vector<std::string>& sequences);
std::vector<std::string> splitSequences(const QString& text);
// As the user reads them: native key names, "; " between sequences.
QString displaySequences(const std::vector<std::string>& sequences);
// Two shortcut contexts meet when either is "any" or empty, or when they are equal.
bool contextsOverlap(const QString& first, const QString& second);

// The shortcuts editor's list: one row per action that can have a shortcut, sorted by title, edited in
// memory and stored in the register only by apply(). Any change of the register reloads the rows and
// so drops edits not yet applied. Main thread only.
class ShortcutsModel : public QAbstractListModel, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QItemSelection selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QVariant currentShortcut READ currentShortcut NOTIFY selectionChanged)

public:
    enum Roles {
        RoleTitle = Qt::UserRole + 1,
        RoleIcon,
        RoleSequence,
        RoleSearchKey,
    };

    explicit ShortcutsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QItemSelection selection() const;
    // Absent unless the selection is one range that still points at rows.
    QVariant currentShortcut() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void reset();
    // Through the window's file dialogs, starting in the home folder; a cancelled dialog does nothing.
    Q_INVOKABLE void importShortcutsFromFile();
    Q_INVOKABLE void exportShortcutsToFile();
    Q_INVOKABLE void applySequenceToCurrentShortcut(const QString& newSequence, int conflictShortcutIndex = -1);
    Q_INVOKABLE void clearSelectedShortcuts();
    Q_INVOKABLE void resetToDefaultSelectedShortcuts();
    // Row i is element i: conflicts are reported by this index.
    Q_INVOKABLE QVariantList shortcuts() const;

public slots:
    void setSelection(const QItemSelection& selection);

signals:
    void selectionChanged();

private:
    const ui::UiAction& actionOf(const Shortcut& shortcut) const;
    QString titleOf(const Shortcut& shortcut) const;
    QVariantMap objectOf(const Shortcut& shortcut) const;
    int currentRow() const;
    std::vector<int> selectedRows() const;
    void notifyRowChanged(int row);

    brio::modularity::GlobalInject<IGlobalConfiguration> m_globalConfiguration;
    brio::modularity::ContextInject<IShortcutsRegister> m_register { this };
    brio::modularity::ContextInject<ui::IUiActionsRegister> m_uiActions { this };
    brio::modularity::ContextInject<IInteractive> m_interactive { this };

    std::vector<Shortcut> m_shortcuts;
    QItemSelection m_selection;
};
} // namespace loom::shortcuts

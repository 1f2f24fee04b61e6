#pragma once

#include <QKeySequence>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/interactive/iinteractive.h"

namespace loom::shortcuts {
// One edit in the shortcut dialog: key presses become one key combination, checked against the other
// shortcuts of overlapping contexts; saving a sequence another shortcut holds asks first. It changes
// nothing itself: applyNewSequenceRequested carries the decision. Main thread only.
class EditShortcutModel : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString originSequence READ originSequence NOTIFY originSequenceChanged)
    Q_PROPERTY(QString newSequence READ newSequence NOTIFY newSequenceChanged)
    Q_PROPERTY(QString conflictWarning READ conflictWarning NOTIFY newSequenceChanged)
    Q_PROPERTY(bool cleared READ cleared NOTIFY clearedChanged)

public:
    explicit EditShortcutModel(QObject* parent = nullptr);

    QString originSequence() const;
    QString newSequence() const;
    QString conflictWarning() const;
    bool cleared() const;

    Q_INVOKABLE void load(const QVariant& shortcut, const QVariantList& allShortcuts);
    Q_INVOKABLE void inputKey(Qt::Key key, Qt::KeyboardModifiers modifiers);
    Q_INVOKABLE void clear();
    // Returns at once; a question about a conflict is answered later, with the edit current then.
    Q_INVOKABLE void trySave();

signals:
    void originSequenceChanged();
    void newSequenceChanged();
    void clearedChanged();
    void applyNewSequenceRequested(const QString& newSequence, int conflictShortcutIndex = -1);

private:
    void clearNewSequence();
    void checkConflicts();
    QString portableNewSequence() const;

    brio::modularity::ContextInject<IInteractive> m_interactive { this };

    QVariantList m_allShortcuts;
    QString m_originSequence;
    QString m_originTitle;
    QVariantList m_potentialConflicts;
    QVariantMap m_conflictShortcut;
    QKeySequence m_newSequence;
    bool m_cleared = false;
};
} // namespace loom::shortcuts

#pragma once

#include <chrono>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/ui/inavigation.h"
#include "framework/ui/inavigationcontroller.h"

#include "navigationpanel.h"

namespace loom::ui {
// Type-ahead in a list: watches every key the application receives and moves the navigation focus to
// the first entry that begins with what was typed. Case and combining marks never matter. One
// second without typing, a navigation key, a control character or an empty key text starts a new
// search. GUI thread only.
class InitialLetterNavigation : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList stringList READ stringList WRITE setStringList NOTIFY stringListChanged)
    Q_PROPERTY(loom::ui::NavigationPanel* panel READ panel WRITE setPanel NOTIFY panelChanged)
    Q_PROPERTY(int controlColumn READ controlColumn WRITE setControlColumn NOTIFY controlColumnChanged)

public:
    explicit InitialLetterNavigation(QObject* parent = nullptr);

    QStringList stringList() const { return m_stringList; }
    NavigationPanel* panel() const { return m_panel; }
    int controlColumn() const { return m_controlColumn; }

    void setStringList(const QStringList& list);
    void setPanel(loom::ui::NavigationPanel* panel);
    void setControlColumn(int column);

    // For tests, which cannot wait a whole second per case.
    void setResetDelay(std::chrono::milliseconds delay) { m_resetTimer.setInterval(delay); }

signals:
    void stringListChanged();
    void panelChanged();
    void controlColumnChanged();
    void requestVisible(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row an already folded text leads to, or -1.
    int matchingRow(const QString& typed) const;
    void navigateToIndex(const INavigation::Index& index);
    void reset();

    brio::modularity::ContextInject<INavigationController> m_navigationController { this };

    QStringList m_stringList;
    // The entries decomposed and lower-cased once per list change, not once per key.
    QStringList m_foldedList;
    // Watched: the list's view may go before this object.
    QPointer<NavigationPanel> m_panel;
    int m_controlColumn = -1;
    QString m_searchText;
    QString m_lastTyped;
    bool m_sameLetterRun = true;
    QTimer m_resetTimer;
};
} // namespace loom::ui

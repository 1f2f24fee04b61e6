#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/ui/inavigation.h"
#include "framework/ui/inavigationcontroller.h"

#include "accessibleitem.h"
#include "navigationevent.h"

namespace loom::ui {
// What sections, panels and controls share: name, index, enabled and active flags, the highlight, the
// accessible item and the QML face of navigation events. Each concrete type adds its navigation
// interface and forwards to these. Main thread only.
class AbstractNavigation : public QObject,
                           public QQmlParserStatus,
                           public brio::modularity::Contextable,
                           public brio::async::Asyncable
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("AbstractNavigation is an abstract base class")

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(int column READ column WRITE setColumn NOTIFY columnChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(bool enabled READ ownEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool highlight READ highlight NOTIFY highlightChanged)
    Q_PROPERTY(loom::ui::AccessibleItem* accessible READ accessible WRITE setAccessible NOTIFY accessibleChanged)

public:
    explicit AbstractNavigation(QObject* parent = nullptr);

    QString name() const { return m_name; }
    int order() const { return m_index.column; }
    int column() const { return m_index.column; }
    int row() const { return m_index.row; }
    bool ownEnabled() const { return m_enabled; }
    bool active() const { return m_active; }
    bool highlight() const;

    const INavigation::Index& index() const { return m_index; }
    void setIndex(const INavigation::Index& index);
    brio::async::Channel<INavigation::Index> indexChanged() const { return m_indexChanged; }
    brio::async::Channel<bool> enabledChanged() const { return m_enabledChanged; }
    brio::async::Channel<bool> activeChanged() const { return m_activeChanged; }

    QWindow* window() const;
    QQuickItem* visualItem() const;
    void onEvent(INavigation::EventPtr event);

    // Made on first use with the object's context; null, with a logged check, without one.
    AccessibleItem* accessible() const;
    bool isComponentCompleted() const { return m_isComponentCompleted; }
    // The item if there is one, without making it.
    AccessibleItem* accessibleIfMade() const { return m_accessible; }

    void classBegin() override;
    void componentComplete() override;

public slots:
    void setName(const QString& name);
    void setOrder(int order);
    void setColumn(int column);
    void setRow(int row);
    void setEnabled(bool enabled);
    void setActive(bool active);
    void setAccessible(loom::ui::AccessibleItem* accessible);

signals:
    void nameChanged(QString name);
    void orderChanged(int order);
    void columnChanged(int column);
    void rowChanged(int row);
    void enabledChanged(bool enabled);
    void activeChanged(bool active);
    void highlightChanged();
    void accessibleChanged();
    void navigationEvent(loom::ui::NavigationEvent* event);

protected:
    brio::modularity::ContextInject<INavigationController> navigationController { this };

    QString m_name;

private:
    INavigation::Index m_index;
    brio::async::Channel<INavigation::Index> m_indexChanged;
    bool m_enabled = true;
    brio::async::Channel<bool> m_enabledChanged;
    bool m_active = false;
    brio::async::Channel<bool> m_activeChanged;
    // Watched: an item QML made and handed over may go before this object.
    mutable QPointer<AccessibleItem> m_accessible;
    // Only an item made here is deleted here; one QML made stays QML's.
    mutable bool m_accessibleMadeHere = false;
    bool m_isComponentCompleted = false;
};
} // namespace loom::ui

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/ui/iuiconfiguration.h"

namespace loom::ui {
// `ui.tooltip` of QML: the one tool tip of a window. Items ask to show and hide theirs; this object
// applies the delay, moves an open tool tip to the next item at once, drops a request withdrawn before
// it opened, and closes on the item's destruction and on any wheel event. The tool-tip provider of the
// window draws what `showToolTip` and `hideToolTip` say. Main thread only.
class QmlToolTip : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Must be created in C++ only")

public:
    QmlToolTip(QObject* parent, const brio::modularity::ContextPtr& ctx);

    Q_INVOKABLE void show(QQuickItem* item, const QString& title, const QString& description = QString(),
        const QString& shortcut = QString());
    Q_INVOKABLE void hide(QQuickItem* item, bool force = false);

signals:
    void showToolTip(QQuickItem* item, const QString& title, const QString& description, const QString& shortcut);
    void hideToolTip();

private slots:
    void doShow();
    void onItemDestruction();
    void doHide();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clear();
    int delay() const;

    brio::modularity::GlobalInject<IUiConfiguration> m_uiConfiguration;

    QQuickItem* m_item = nullptr;
    QString m_title;
    QString m_description;
    QString m_shortcut;
    QTimer m_openTimer;
    QTimer m_closeTimer;
    bool m_shouldBeClosed = false;
};
} // namespace loom::ui

#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include "brio/async/asyncable.h"
#include "framework/interactive/iinteractiveprovider.h"

namespace interactivetest {
// Turns one QML dialog's opened and closed signals into the provider's reports.
class DialogHook : public QObject
{
    Q_OBJECT

public:
    DialogHook(QObject* dialog, loom::IInteractiveProvider* service, const QString& id, QObject* parent);

public slots:
    void onOpened();
    void onClosed();

private:
    QObject* m_dialog = nullptr;
    loom::IInteractiveProvider* m_service = nullptr;
    QString m_id;
};

// The window's QML provider as the service relies on it, over a real QML engine: creates a dialog
// from "module"/"path" with "params" as initial properties, answers "ret"/"objectId" during the send,
// reports opened and closed dialogs, hides on close requests; pages are reported on a later turn.
class QmlProvider : public QObject, public brio::async::Asyncable
{
public:
    explicit QmlProvider(loom::IInteractiveProvider* service);
    ~QmlProvider() override;

    // Reports a dialog's opening on a later turn instead of during its show.
    bool deferOpenReports = false;
    // Pages are reported only when the test says so.
    bool reportPages = true;

    QObject* dialog(const QString& id) const;
    QObject* lastDialog() const { return m_last; }
    QVariantMap lastParams;
    QVariantMap lastLaunch;
    int openRequests = 0;

    // Closes the dialog as its own buttons would: hides it with this result.
    void finish(QObject* dialog, const QVariantMap& ret);
    void forget(const QString& id) { m_dialogs.erase(id); }
    void closeAll();

private:
    loom::IInteractiveProvider* m_service = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::map<QString, QPointer<QObject>> m_dialogs;
    QPointer<QObject> m_last;
};

// Registers the small QML dialogs of the tests under "LoomTest.Dialogs": "SmallDialog" (a window with
// objectId, ret, opened, closed) and "FailingDialog" (which carries a non-zero ret from the start).
void registerTestDialogs();


// The main thread's queue drained from the event loop, as the running application does.
void ensureApp();
} // namespace interactivetest

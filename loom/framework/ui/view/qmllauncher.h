#pragma once

#include <QObject>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/interactive/iinteractive.h"
#include "framework/interactive/iplatforminteractive.h"

namespace loom::ui {
// `api.launcher` of QML: opens dialogs and pages of its window by URI, and hands web and mail
// addresses to the desktop. Main thread only.
class QmlLauncher : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT

public:
    QmlLauncher(QObject* parent, const brio::modularity::ContextPtr& ctx);

    // True even when no dialog is registered for the URI.
    Q_INVOKABLE bool open(const QString& uri);
    Q_INVOKABLE bool openSync(const QString& uri);
    Q_INVOKABLE bool openApp(const QString& uri);
    // Only http, https and mailto reach the desktop: any other scheme (file, a custom handler) would let
    // a QML string run whatever the desktop associates with it. False for those.
    Q_INVOKABLE bool openUrl(const QString& url);

private:
    brio::modularity::ContextInject<IInteractive> m_interactive;
    brio::modularity::GlobalInject<IPlatformInteractive> m_platformInteractive;
};

// The `api` object of QML.
class QmlApi : public QObject
{
    Q_OBJECT
    Q_PROPERTY(loom::ui::QmlLauncher* launcher READ launcher CONSTANT)

public:
    QmlApi(QObject* parent, const brio::modularity::ContextPtr& ctx);

    QmlLauncher* launcher() const { return m_launcher; }

private:
    brio::modularity::ContextPtr m_ctx;
    QmlLauncher* m_launcher = nullptr;
};
} // namespace loom::ui

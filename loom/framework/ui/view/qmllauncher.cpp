#include "framework/ui/view/qmllauncher.h"

#include <QUrl>

using namespace loom;
using namespace loom::ui;

QmlLauncher::QmlLauncher(QObject* parent, const brio::modularity::ContextPtr& ctx)
    : QObject(parent)
    , brio::modularity::Contextable(ctx)
    , m_interactive(static_cast<const brio::modularity::Contextable*>(this))
{ }

bool QmlLauncher::open(const QString& uri)
{
    if (const auto& interactive = m_interactive()) {
        interactive->open(UriQuery(uri.toStdString()));
    }
    return true;
}

bool QmlLauncher::openSync(const QString& uri)
{
    const auto& interactive = m_interactive();
    if (!interactive) {
        return false;
    }
    return interactive->openSync(UriQuery(uri.toStdString())).ret.success();
}

bool QmlLauncher::openApp(const QString& uri)
{
    if (const auto& platformInteractive = m_platformInteractive()) {
        platformInteractive->openApp(UriQuery(uri.toStdString()));
    }
    return true;
}

bool QmlLauncher::openUrl(const QString& url)
{
    const QUrl qurl(url, QUrl::TolerantMode);
    const QString scheme = qurl.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") {
        return false;
    }
    const auto& platformInteractive = m_platformInteractive();
    if (!platformInteractive) {
        return false;
    }
    return platformInteractive->openUrl(qurl).success();
}

QmlApi::QmlApi(QObject* parent, const brio::modularity::ContextPtr& ctx)
    : QObject(parent)
    , m_ctx(ctx)
    , m_launcher(new QmlLauncher(this, ctx))
{ }

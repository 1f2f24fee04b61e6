#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

#include "brio/modularity/inject.h"

#include "framework/network/inetworkconfiguration.h"

namespace loom::ui {
// Every request the QML engine makes on its own carries the configured default headers and a redirect
// policy that never follows a redirect from https to http. Lives on the thread that made it.
class QmlNetworkAccessManager : public QNetworkAccessManager
{
public:
    explicit QmlNetworkAccessManager(QObject* parent);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    brio::modularity::GlobalInject<network::INetworkConfiguration> m_networkConfiguration;
};

// Keeps no state: the QML engine may call it from its loader threads.
class QmlNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
} // namespace loom::ui

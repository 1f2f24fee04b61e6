#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/network/inetworkconfiguration.h"
#include "framework/ui/view/qmlnetworkaccessmanager.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
class Headers : public network::INetworkConfiguration
{
public:
    network::RequestHeaders defaultHeaders(const std::string& kind) const override
    {
        askedKind = kind;
        network::RequestHeaders headers;
        headers.knownHeaders[QNetworkRequest::UserAgentHeader] = "Marigold/4.0.2 (Linux)";
        headers.rawHeaders["X-Marigold-Test"] = "yes";
        return headers;
    }
    mutable std::string askedKind = "unset";
};

// Answers one request on the loopback interface and keeps what arrived.
class OneShotServer
{
public:
    OneShotServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this]() {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket]() {
                received += socket->readAll();
                if (received.contains("\r\n\r\n")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                }
            });
        });
    }

    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/theme.qml").arg(server.serverPort())); }

    QTcpServer server;
    QByteArray received;
};
} // namespace

TEST(QmlNetworkAccessManagerTest, RequestsCarryTheConfiguredHeaders)
{
    uitest::ensureUiApp();
    auto headers = std::make_shared<Headers>();
    brio::modularity::globalIoc()->registerService<network::INetworkConfiguration>("network", headers);

    OneShotServer server;
    QmlNetworkAccessManagerFactory factory;
    std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));

    QNetworkRequest request(server.url());
    request.setHeader(QNetworkRequest::UserAgentHeader, "SomethingElse/1.0");
    const QNetworkRequest before = request;
    QNetworkReply* reply = manager->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(10000));

    EXPECT_EQ(reply->readAll(), "ok");
    EXPECT_TRUE(server.received.contains("User-Agent: Marigold/4.0.2 (Linux)\r\n")) << server.received.toStdString();
    EXPECT_FALSE(server.received.contains("SomethingElse"));
    EXPECT_TRUE(server.received.contains("X-Marigold-Test: yes\r\n"));
    EXPECT_EQ(headers->askedKind, "");
    // The redirect policy goes as its enum value, never as a bare "follow everything".
    EXPECT_EQ(reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
        static_cast<int>(QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(request, before);
    reply->deleteLater();
}

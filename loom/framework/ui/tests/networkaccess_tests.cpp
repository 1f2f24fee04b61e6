#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/network/inetworkconfiguration.h"
#include "framework/ui/internal/uiengine.h"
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

std::shared_ptr<Headers> headers()
{
    static const std::shared_ptr<Headers> h = []() {
        auto configured = std::make_shared<Headers>();
        brio::modularity::globalIoc()->registerService<network::INetworkConfiguration>("network", configured);
        return configured;
    }();
    return h;
}

TEST(QmlNetworkAccessManagerTest, RequestsCarryTheConfiguredHeaders)
{
    uitest::ensureUiApp();
    const auto headers = ::headers();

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

// A request made by a window's QML goes through the engine's manager.
TEST(QmlNetworkAccessManagerTest, QmlRequestsOfAWindowCarryTheConfiguredHeaders)
{
    uitest::ensureUiApp();
    headers();
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 65;
    UiEngine engine(ctx);
    engine.setupRootContext();

    OneShotServer server;
    QQmlComponent component(engine.qmlAppEngine());
    component.setData("import QtQml\nQtObject {\n"
                      "  property string answer\n"
                      "  function get(url) { var r = new XMLHttpRequest();\n"
                      "    r.onreadystatechange = function() { if (r.readyState === XMLHttpRequest.DONE) answer = r.responseText };\n"
                      "    r.open('GET', url); r.setRequestHeader('User-Agent', 'FromQml/1.0'); r.send(); } }",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    QMetaObject::invokeMethod(object.get(), "get", Q_ARG(QVariant, server.url().toString()));
    QTRY_COMPARE_WITH_TIMEOUT(object->property("answer").toString(), QString("ok"), 10000);
    EXPECT_TRUE(server.received.contains("User-Agent: Marigold/4.0.2 (Linux)\r\n")) << server.received.toStdString();
    EXPECT_TRUE(server.received.contains("X-Marigold-Test: yes\r\n"));
    EXPECT_FALSE(server.received.contains("FromQml"));
    brio::modularity::removeContextIoc(ctx);
}

#include "framework/multiwindows/singleinstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include "brio/logger/log.h"

#include "framework/multiwindows/ipc/ipc.h"
#include "framework/multiwindows/ipc/namedlock.h"
#include "framework/multiwindows/ipc/runtimedir.h"

namespace loom::mi {
namespace {
constexpr int CONNECT_TIMEOUT_MS = 500;
constexpr int ACK_TIMEOUT_MS = 5000;

// Whether some process accepts connections on the endpoint right now.
bool isEndpointAlive(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool alive = probe.waitForConnected(CONNECT_TIMEOUT_MS);
    probe.abort();
    return alive;
}

// The peer's user id, from the kernel; -1 when it cannot be had.
long long peerUid(QLocalSocket* connection)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof(cred);
    const int fd = static_cast<int>(connection->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
        return -1;
    }
    return static_cast<long long>(cred.uid);
}

QString argsText(const QStringList& args)
{
    QString text;
    QDebug(&text).nospace() << args;
    return text;
}
} // namespace

bool activateExistingInstance(const QString& applicationId, const QStringList& args)
{
    if (applicationId.isEmpty()) {
        LOGE() << "empty applicationId";
        return false;
    }

    const QString path = ipc::userEndpointPath(applicationId);
    if (path.isEmpty()) {
        LOGE() << "no private runtime folder, not looking for a running instance";
        return false;
    }

    // Starts that come together hand off one after the other.
    ipc::NamedLock lock(applicationId);
    lock.lock();

    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(CONNECT_TIMEOUT_MS)) {
        LOGD() << "no listener for " << applicationId.toStdString() << "; this is the first instance";
        return false;
    }

    ipc::Msg msg;
    msg.type = ipc::MsgKind::Notice;
    msg.method = ipc::SINGLE_INSTANCE_ACTIVATE_METHOD;
    msg.args = args;

    QByteArray data;
    ipc::encodeMsg(msg, data);
    if (!ipc::writeToSocket(&socket, data)) {
        LOGE() << "failed to write activation message";
        return false;
    }

    // The acknowledgement may come in pieces; it is complete at its seventh byte.
    QByteArray reply;
    while (reply.size() < ipc::ACK_PAYLOAD.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(ACK_TIMEOUT_MS)) {
            break;
        }
        reply += socket.readAll();
    }

    if (reply.isEmpty()) {
        LOGW() << "no ack from existing instance within " << ACK_TIMEOUT_MS << "ms";
        return false;
    }
    if (reply != ipc::ACK_PAYLOAD) {
        LOGW() << "unexpected ack payload: " << reply.left(64).toStdString();
        return false;
    }

    socket.disconnectFromServer();
    LOGI() << "handoff acked by existing " << applicationId.toStdString();
    return true;
}

SingleInstanceListener::SingleInstanceListener() = default;

SingleInstanceListener::~SingleInstanceListener()
{
    stop();
}

bool SingleInstanceListener::start(const QString& applicationId)
{
    if (m_server) {
        return true;
    }

    if (applicationId.isEmpty()) {
        LOGE() << "empty applicationId";
        return false;
    }

    const QString path = ipc::userEndpointPath(applicationId);
    if (path.isEmpty()) {
        LOGE() << "failed to listen on " << applicationId.toStdString() << ": no private runtime folder";
        return false;
    }

    // An endpoint left by a crashed instance is taken over; one that still answers belongs to a running
    // instance (perhaps one too busy to acknowledge a hand-off) and is left alone.
    if (QFile::exists(path)) {
        if (isEndpointAlive(path)) {
            LOGE() << "failed to listen on " << applicationId.toStdString()
                   << ": a running instance holds the endpoint";
            return false;
        }
        LOGW() << "stale endpoint for " << applicationId.toStdString() << ", removing";
        QLocalServer::removeServer(path);
    }

    auto server = std::make_unique<QLocalServer>();
    bool listening = server->listen(path);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError && !isEndpointAlive(path)) {
        LOGW() << "stale endpoint for " << applicationId.toStdString() << ", removing";
        QLocalServer::removeServer(path);
        listening = server->listen(path);
    }

    if (!listening) {
        LOGE() << "failed to listen on " << applicationId.toStdString() << ": " << server->errorString().toStdString();
        return false;
    }

    // The folder is private already; the endpoint itself is made owner-only as well.
    chmod(QFile::encodeName(server->fullServerName()).constData(), 0600);

    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this]() { onNewConnection(); });
    m_server = std::move(server);

    LOGI() << "single-instance listener bound: " << applicationId.toStdString();
    return true;
}

void SingleInstanceListener::stop()
{
    if (!m_server) {
        return;
    }
    m_server->close();
    m_server.reset();
}

bool SingleInstanceListener::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstanceListener::onNewConnection()
{
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);

        const long long uid = peerUid(connection);
        if (uid != static_cast<long long>(geteuid())) {
            LOGW() << "refusing connection from another user (uid " << uid << ")";
            connection->abort();
            continue;
        }

        auto read = [this, connection]() {
            // A length prefix still in pieces is left for the next read.
            if (connection->bytesAvailable() < 4) {
                return;
            }
            const bool ok = ipc::readFromSocket(
                connection, [this, connection](const QByteArray& data) { onPackage(connection, data); });
            // There is no resynchronisation after a framing error: the connection is dropped.
            if (!ok) {
                LOGW() << "dropping a connection that sent a malformed package";
                connection->abort();
            }
        };

        QObject::connect(connection, &QLocalSocket::readyRead, connection, read);
        if (connection->bytesAvailable() > 0) {
            read();
        }
    }
}

void SingleInstanceListener::onPackage(QLocalSocket* connection, const QByteArray& data)
{
    if (!ipc::isWellFormedMsg(data)) {
        LOGW() << "ignoring malformed message of " << data.size() << " bytes";
        return;
    }

    ipc::Msg msg;
    ipc::decodeMsg(data, msg);
    if (msg.method != ipc::SINGLE_INSTANCE_ACTIVATE_METHOD) {
        LOGW() << "ignoring unexpected method: " << msg.method.toStdString();
        return;
    }

    // Acknowledge first, so the starting process can exit while the arguments are handled here.
    connection->write(ipc::ACK_PAYLOAD);
    connection->flush();

    LOGI() << "received activation from second instance";
    LOGD() << "args: " << argsText(msg.args).toStdString();
    m_secondInstanceArgs.send(msg.args);
}
} // namespace loom::mi

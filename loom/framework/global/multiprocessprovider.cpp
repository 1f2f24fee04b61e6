#include "multiprocessprovider.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include "brio/logger/log.h"

#include "framework/global/serialization/valjson.h"
#include "framework/global/settings.h"

using namespace loom;
using namespace loom::mi;

namespace {
constexpr qsizetype MAX_MESSAGE_SIZE = 1024 * 1024;
constexpr int CONNECT_TIMEOUT_MS = 500;
constexpr int WRITE_TIMEOUT_MS = 2000;

const QString RESOURCE_CHANGED = QStringLiteral("RESOURCE_CHANGED");
const QString SETTINGS_BEGIN_TRANSACTION = QStringLiteral("SETTINGS_BEGIN_TRANSACTION");
const QString SETTINGS_COMMIT_TRANSACTION = QStringLiteral("SETTINGS_COMMIT_TRANSACTION");
const QString SETTINGS_ROLLBACK_TRANSACTION = QStringLiteral("SETTINGS_ROLLBACK_TRANSACTION");
const QString SETTINGS_RESET = QStringLiteral("SETTINGS_RESET");
const QString SETTINGS_SET_VALUE = QStringLiteral("SETTINGS_SET_VALUE");

// The text a value travels as. Lists and maps have no plain text form, and the plain form of a double keeps
// only six decimals, so those go in forms that read back whole.
QString valueText(const Val& value)
{
    switch (value.type()) {
    case Val::Type::List:
    case Val::Type::Map:
        return QString::fromStdString(valToJson(value));
    case Val::Type::Double: {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value.toDouble());
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    default:
        return value.toQString();
    }
}

bool readValue(const QString& text, int type, Val* value)
{
    if (type == static_cast<int>(Val::Type::List) || type == static_cast<int>(Val::Type::Map)) {
        bool ok = false;
        *value = valFromJson(text.toStdString(), &ok);
        return ok && static_cast<int>(value->type()) == type;
    }

    *value = Val(text.toStdString());
    value->setType(static_cast<Val::Type>(type));
    return true;
}

bool isSameUser(const QLocalSocket* socket)
{
    ucred cred {};
    socklen_t size = sizeof(cred);
    const int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

QString defaultInstancesDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + QCoreApplication::applicationName()
        + "-instances";
}
} // namespace

MultiProcessProvider::MultiProcessProvider(const QString& instancesDir)
    : m_dir(instancesDir.isEmpty() ? defaultInstancesDir() : instancesDir)
{
    QDir().mkpath(m_dir);
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

MultiProcessProvider::~MultiProcessProvider()
{
    if (m_server) {
        m_server->close();
    }

    std::lock_guard lock(m_locksMutex);
    for (auto& [name, resource] : m_locks) {
        if (resource->fd >= 0) {
            ::close(resource->fd);
        }
    }
}

bool MultiProcessProvider::start()
{
    if (m_server) {
        return m_server->isListening();
    }

    m_ownSocketPath = m_dir + "/" + QString::number(QCoreApplication::applicationPid()) + ".sock";
    // A file of that name can only be left by a dead process that had the same id.
    QLocalServer::removeServer(m_ownSocketPath);

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &MultiProcessProvider::onNewConnection);

    if (!m_server->listen(m_ownSocketPath)) {
        LOGE() << "failed to listen on " << m_ownSocketPath << ": " << m_server->errorString();
        return false;
    }
    return true;
}

QString MultiProcessProvider::lockFilePath(const std::string& name) const
{
    // Resource names are code constants; keep any odd character out of the file name all the same.
    QString fileName = QString::fromStdString(name);
    for (QChar& c : fileName) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-') {
            c = u'_';
        }
    }
    return m_dir + "/" + fileName + ".lock";
}

bool MultiProcessProvider::lockResource(const std::string& name)
{
    std::unique_lock lock(m_locksMutex);
    std::unique_ptr<ResourceLock>& resource = m_locks[name];
    if (!resource) {
        resource = std::make_unique<ResourceLock>();
    }

    // The file lock belongs to this process as a whole; threads of the process wait for each other here.
    ResourceLock* r = resource.get();
    r->released.wait(lock, [r]() { return !r->held; });
    r->held = true;

    if (r->fd < 0) {
        r->fd = ::open(lockFilePath(name).toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (r->fd < 0) {
        LOGE() << "failed to open the lock of " << name << ": " << strerror(errno);
        r->held = false;
        r->released.notify_one();
        return false;
    }

    lock.unlock();
    int result = 0;
    do {
        result = ::flock(r->fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool MultiProcessProvider::unlockResource(const std::string& name)
{
    std::lock_guard lock(m_locksMutex);
    auto it = m_locks.find(name);
    if (it == m_locks.end() || !it->second->held) {
        return false;
    }

    ResourceLock* r = it->second.get();
    const bool unlocked = r->fd >= 0 && ::flock(r->fd, LOCK_UN) == 0;
    r->held = false;
    r->released.notify_one();
    return unlocked;
}

void MultiProcessProvider::notifyAboutResourceChanged(const std::string& name)
{
    broadcast({ RESOURCE_CHANGED, { QString::fromStdString(name) } });
}

brio::async::Channel<std::string> MultiProcessProvider::resourceChanged() const
{
    return m_resourceChanged;
}

void MultiProcessProvider::settingsBeginTransaction()
{
    broadcast({ SETTINGS_BEGIN_TRANSACTION, {} });
}

void MultiProcessProvider::settingsCommitTransaction()
{
    broadcast({ SETTINGS_COMMIT_TRANSACTION, {} });
}

void MultiProcessProvider::settingsRollbackTransaction()
{
    broadcast({ SETTINGS_ROLLBACK_TRANSACTION, {} });
}

void MultiProcessProvider::settingsReset()
{
    broadcast({ SETTINGS_RESET, {} });
}

void MultiProcessProvider::settingsSetValue(const std::string& key, const Val& value)
{
    broadcast({ SETTINGS_SET_VALUE,
        { QString::fromStdString(key), valueText(value), QString::number(static_cast<int>(value.type())) } });
}

QByteArray MultiProcessProvider::encode(const Message& msg)
{
    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << msg.method << msg.args;
    }

    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

void MultiProcessProvider::broadcast(const Message& msg)
{
    const QByteArray frame = encode(msg);
    const QStringList sockets = QDir(m_dir).entryList({ "*.sock" }, QDir::Files | QDir::System | QDir::Hidden);

    for (const QString& fileName : sockets) {
        const QString path = m_dir + "/" + fileName;
        if (path == m_ownSocketPath) {
            continue;
        }

        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(CONNECT_TIMEOUT_MS)) {
            if (socket.error() == QLocalSocket::ConnectionRefusedError
                || socket.error() == QLocalSocket::ServerNotFoundError) {
                // Left by an instance that has gone.
                QLocalServer::removeServer(path);
            }
            continue;
        }

        socket.write(frame);
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(WRITE_TIMEOUT_MS)) { }
        socket.disconnectFromServer();
    }
}

void MultiProcessProvider::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!isSameUser(socket)) {
            LOGW() << "refused a connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }

        m_buffers[socket] = QByteArray();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            onReadyRead(socket);
            m_buffers.erase(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) {
            onReadyRead(socket);
        }
    }
}

void MultiProcessProvider::onReadyRead(QLocalSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) {
        return;
    }
    QByteArray& buffer = it->second;
    buffer += socket->readAll();

    while (buffer.size() >= 4) {
        const qsizetype size = qFromBigEndian<quint32>(buffer.constData());
        if (size > MAX_MESSAGE_SIZE) {
            LOGW() << "dropped a connection: message of " << static_cast<long long>(size) << " bytes";
            m_buffers.erase(it);
            socket->abort();
            return;
        }
        if (buffer.size() < 4 + size) {
            return;
        }

        Message msg;
        QDataStream stream(buffer.mid(4, size));
        stream >> msg.method >> msg.args;
        buffer.remove(0, 4 + size);

        if (stream.status() != QDataStream::Ok || !stream.atEnd()) {
            LOGW() << "ignored a malformed message";
            continue;
        }
        handle(msg);

        // Handling may have run the event loop and closed the connection.
        it = m_buffers.find(socket);
        if (it == m_buffers.end()) {
            return;
        }
    }
}

void MultiProcessProvider::handle(const Message& msg)
{
    if (msg.method == RESOURCE_CHANGED) {
        if (!msg.args.isEmpty()) {
            m_resourceChanged.send(msg.args.first().toStdString());
        }
        return;
    }

    Settings* settings = settingsInstance();
    if (msg.method == SETTINGS_BEGIN_TRANSACTION) {
        settings->beginTransaction(false);
    } else if (msg.method == SETTINGS_COMMIT_TRANSACTION) {
        settings->commitTransaction(false);
    } else if (msg.method == SETTINGS_ROLLBACK_TRANSACTION) {
        settings->rollbackTransaction(false);
    } else if (msg.method == SETTINGS_RESET) {
        settings->reset(true, true, false);
    } else if (msg.method == SETTINGS_SET_VALUE) {
        IF_ASSERT_FAILED(msg.args.count() >= 3)
        {
            return;
        }

        Val value;
        if (!readValue(msg.args.at(1), msg.args.at(2).toInt(), &value)) {
            LOGW() << "ignored an unreadable value of " << msg.args.at(0);
            return;
        }
        settings->setLocalValue(Settings::Key(std::string(), msg.args.at(0).toStdString()), value);
    }
}

#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "brio/async/asyncable.h"

#include "framework/global/imultiwindowsprovider.h"

class QLocalServer;
class QLocalSocket;

namespace loom::mi {
// The running instances of one user find each other as sockets in a private folder of the user's runtime
// folder. Resource locks are file locks in the same folder, so they hold between processes. Notices go to
// every other instance and are handled on the receiver's main thread.
class MultiProcessProvider : public QObject, public IMultiWindowsProvider, public brio::async::Asyncable
{
    Q_OBJECT

public:
    // An empty folder means the default: "<runtime folder>/<application name>-instances".
    explicit MultiProcessProvider(const QString& instancesDir = QString());
    ~MultiProcessProvider() override;

    // Starts listening for the other instances' notices.
    bool start();
    QString instancesDir() const { return m_dir; }

    bool lockResource(const std::string& name) override;
    bool unlockResource(const std::string& name) override;

    void notifyAboutResourceChanged(const std::string& name) override;
    brio::async::Channel<std::string> resourceChanged() const override;

    void settingsBeginTransaction() override;
    void settingsCommitTransaction() override;
    void settingsRollbackTransaction() override;
    void settingsReset() override;
    void settingsSetValue(const std::string& key, const Val& value) override;

    struct Message
    {
        QString method;
        QStringList args;
    };

    // The frame that carries one message; exposed for the tests of the receiving side.
    static QByteArray encode(const Message& msg);

private:
    struct ResourceLock
    {
        int fd = -1;
        bool held = false;
        std::condition_variable released;
    };

    void broadcast(const Message& msg);
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void handle(const Message& msg);
    QString lockFilePath(const std::string& name) const;

    QString m_dir;
    QString m_ownSocketPath;
    QLocalServer* m_server = nullptr;
    std::map<QLocalSocket*, QByteArray> m_buffers;

    std::mutex m_locksMutex;
    std::map<std::string, std::unique_ptr<ResourceLock>> m_locks;

    brio::async::Channel<std::string> m_resourceChanged;
};
} // namespace loom::mi

#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"

class QLocalServer;
class QLocalSocket;

namespace loom::mi {
// Offers the arguments to a running instance of this user listening under `applicationId`. True when
// that instance acknowledged them (the caller then exits); false in every other case, and the caller
// starts as the first instance. Blocks for at most 500 ms (connect) + 500 ms (write) + 5000 ms (ack),
// plus the wait for other starting processes, which hand off one after the other.
bool activateExistingInstance(const QString& applicationId, const QStringList& args);

// The running instance's side: accepts activations from this user's later starts, acknowledges them and
// hands their arguments on. Main thread only.
class SingleInstanceListener : public brio::async::Asyncable
{
public:
    SingleInstanceListener();
    ~SingleInstanceListener() override;

    SingleInstanceListener(const SingleInstanceListener&) = delete;
    SingleInstanceListener& operator=(const SingleInstanceListener&) = delete;

    bool start(const QString& applicationId);
    void stop();
    bool isListening() const;

    // One list per activation, without the later process's program path.
    brio::async::Channel<QStringList> secondInstanceArgs() const { return m_secondInstanceArgs; }

private:
    void onNewConnection();
    void onPackage(QLocalSocket* connection, const QByteArray& data);

    std::unique_ptr<QLocalServer> m_server;
    brio::async::Channel<QStringList> m_secondInstanceArgs;
};
} // namespace loom::mi

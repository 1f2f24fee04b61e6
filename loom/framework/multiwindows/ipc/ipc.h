#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QLocalSocket;

namespace loom::ipc {
using ID = QString;

enum class MsgKind : int {
    Unset = 0,
    Notice = 1,
    Query = 2,
    Reply = 3,
};

// One message between running instances, sent as compact JSON in one length-prefixed package.
struct Msg
{
    ID srcID;
    ID destID;
    MsgKind type = MsgKind::Unset;
    QString method;
    QStringList args;
};

inline constexpr qsizetype MAX_PACKAGE_SIZE = 4096;

inline const QString SINGLE_INSTANCE_ACTIVATE_METHOD = QStringLiteral("single_instance_activate");
inline const QByteArray ACK_PAYLOAD = QByteArrayLiteral("ipc_ack");

void encodeMsg(const Msg& msg, QByteArray& data);
// Never fails: damaged text gives a message with empty fields, which no receiver answers.
void decodeMsg(const QByteArray& data, Msg& msg);
// Whether the bytes are a JSON object at all; receivers log what they drop.
bool isWellFormedMsg(const QByteArray& data);

// A package is a 32-bit big-endian body length and the body. Both block for at most 500 ms per wait
// and must run on the socket's thread.
bool writeToSocket(QLocalSocket* socket, const QByteArray& data);
// Calls `onPackage` for every complete package available, in order; false on a framing error.
bool readFromSocket(QLocalSocket* socket, const std::function<void(const QByteArray&)>& onPackage);
} // namespace loom::ipc

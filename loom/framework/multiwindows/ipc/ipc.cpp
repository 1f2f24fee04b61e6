#include "framework/multiwindows/ipc/ipc.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include "brio/logger/log.h"

namespace loom::ipc {
namespace {
constexpr int WAIT_MS = 500;
}

void encodeMsg(const Msg& msg, QByteArray& data)
{
    QJsonObject obj;
    obj["srcID"] = msg.srcID;
    obj["destID"] = msg.destID;
    obj["type"] = static_cast<int>(msg.type);
    obj["method"] = msg.method;
    obj["args"] = QJsonArray::fromStringList(msg.args);
    data = QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

void decodeMsg(const QByteArray& data, Msg& msg)
{
    const QJsonObject obj = QJsonDocument::fromJson(data).object();
    msg.srcID = obj.value("srcID").toString();
    msg.destID = obj.value("destID").toString();

    const QJsonValue type = obj.value("type");
    const double typeValue = type.toDouble();
    msg.type = (type.isDouble() && typeValue == static_cast<int>(typeValue)) ? static_cast<MsgKind>(type.toInt())
                                                                             : MsgKind::Unset;
    msg.method = obj.value("method").toString();

    msg.args.clear();
    for (const QJsonValue& arg : obj.value("args").toArray()) {
        msg.args << arg.toString();
    }
}

bool isWellFormedMsg(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

bool writeToSocket(QLocalSocket* socket, const QByteArray& data)
{
    IF_ASSERT_FAILED(data.size() <= MAX_PACKAGE_SIZE)
    {
        LOGE() << "message size " << data.size() << " exceeds limit of " << MAX_PACKAGE_SIZE
               << " bytes, message won't be sent";
        return false;
    }

    QDataStream stream(socket);
    stream.writeBytes(data.constData(), static_cast<uint>(data.size()));

    const bool ok = socket->waitForBytesWritten(WAIT_MS);
    if (!ok) {
        LOGE() << "failed write to socket, err: " << socket->errorString().toStdString();
    }
    return ok;
}

bool readFromSocket(QLocalSocket* socket, const std::function<void(const QByteArray&)>& onPackage)
{
    if (socket->bytesAvailable() < 4) {
        return false;
    }

    auto fail = []() {
        LOGE() << "failed read package";
        return false;
    };

    while (socket->bytesAvailable() >= 4) {
        QDataStream stream(socket);
        quint32 remaining = 0;
        stream >> remaining;

        IF_ASSERT_FAILED(remaining <= MAX_PACKAGE_SIZE)
        {
            LOGE() << "found package size " << remaining << " that exceeds limit of " << MAX_PACKAGE_SIZE
                   << " bytes, package will be ignored";
            return fail();
        }

        if (socket->bytesAvailable() < remaining && !socket->waitForReadyRead(WAIT_MS)) {
            LOGE() << "failed read, remaining: " << remaining << ", available: " << socket->bytesAvailable()
                   << ", err: " << socket->errorString().toStdString();
            return fail();
        }

        const QByteArray body = socket->read(remaining);
        if (body.size() != static_cast<qsizetype>(remaining)) {
            LOGE() << "failed read from socket";
            return fail();
        }

        onPackage(body);
    }

    return true;
}
} // namespace loom::ipc

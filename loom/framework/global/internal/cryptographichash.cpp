#include "cryptographichash.h"

#include <QByteArray>
#include <QCryptographicHash>

using namespace loom;

ByteArray CryptographicHash::hash(const ByteArray& data) const
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data.constData()), static_cast<qsizetype>(data.size()));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md4);
    return ByteArray(reinterpret_cast<const uint8_t*>(digest.constData()), static_cast<size_t>(digest.size()));
}

#include "iodevice.h"

#include <algorithm>
#include <cstring>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::io;

bool IODevice::open(OpenMode mode)
{
    if (isOpen()) {
        return true;
    }
    if (!doOpen(mode)) {
        return false;
    }
    m_mode = mode;
    m_pos = mode == Append ? dataSize() : 0;
    return true;
}

void IODevice::close()
{
    doClose();
    m_mode = NotOpen;
}

size_t IODevice::size() const
{
    IF_ASSERT_FAILED(isOpen())
    {
        return 0;
    }
    return dataSize();
}

bool IODevice::seek(size_t pos)
{
    IF_ASSERT_FAILED(isOpen())
    {
        return false;
    }
    if (pos > size() && !resizeData(pos)) {
        return false;
    }
    m_pos = pos;
    return true;
}

size_t IODevice::read(uint8_t* data, size_t len)
{
    IF_ASSERT_FAILED(isOpenModeReadable())
    {
        return 0;
    }
    const size_t total = size();
    IF_ASSERT_FAILED(m_pos <= size())
    {
        return 0;
    }
    if (m_pos == total) {
        if (len > 0) {
            std::memset(data, 0, len);
        }
        return 0;
    }

    const size_t count = std::min(len, total - m_pos);
    std::memcpy(data, cdataOffsetted(), count);
    m_pos += count;
    return count;
}

ByteArray IODevice::read(size_t len)
{
    IF_ASSERT_FAILED(isOpenModeReadable())
    {
        return ByteArray();
    }
    const size_t total = size();
    IF_ASSERT_FAILED(m_pos <= size())
    {
        return ByteArray();
    }
    if (m_pos == total) {
        return ByteArray();
    }

    const uint8_t* from = cdataOffsetted();
    if (!from) {
        return ByteArray();
    }
    const size_t count = std::min(len, total - m_pos);
    ByteArray result(from, count);
    m_pos += count;
    return result;
}

ByteArray IODevice::readAll()
{
    return read(size());
}

const uint8_t* IODevice::readData() const
{
    IF_ASSERT_FAILED(isOpen())
    {
        return nullptr;
    }
    return rawData();
}

const uint8_t* IODevice::cdataOffsetted() const
{
    const uint8_t* d = rawData();
    IF_ASSERT_FAILED(d)
    {
        return nullptr;
    }
    return d + m_pos;
}

bool IODevice::hasUnreadData() const
{
    return isOpenModeReadable() && m_pos < size();
}

size_t IODevice::write(const uint8_t* data, size_t len)
{
    IF_ASSERT_FAILED(isOpenModeWriteable())
    {
        return 0;
    }

    // A position past the end (a caller's array shrank under the device) is grown to as well.
    const size_t total = size();
    const bool fits = m_pos <= total && total - m_pos >= len;
    if (!fits && !resizeData(m_pos + len)) {
        LOGE() << "failed resize data";
        return 0;
    }

    const size_t written = writeData(data, len);
    m_pos += written;
    return written;
}

size_t IODevice::write(const ByteArray& data)
{
    return write(data.constData(), data.size());
}

size_t IODevice::write(const QByteArray& data)
{
    return write(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
}

const std::string& IODevice::meta(const std::string& key) const
{
    static const std::string EMPTY;
    const auto it = m_meta.find(key);
    return it == m_meta.end() ? EMPTY : it->second;
}

void IODevice::setError(int code, const std::string& text)
{
    m_error = code;
    m_errorString = text;
}

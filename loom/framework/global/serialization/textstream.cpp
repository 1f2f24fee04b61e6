#include "textstream.h"

#include <charconv>
#include <cstring>

#include <QString>

#include "brio/logger/log.h"

#include "framework/global/io/iodevice.h"

using namespace loom;

namespace {
constexpr size_t FlushThreshold = 16384;
}

TextStream::TextStream() = default;

TextStream::TextStream(io::IODevice* device)
    : m_device(device)
{
    m_buffer.reserve(FlushThreshold);
}

TextStream::~TextStream()
{
    flush();
}

void TextStream::setDevice(io::IODevice* device)
{
    m_device = device;
}

bool TextStream::flush()
{
    if (m_device && m_device->isOpen() && !m_buffer.empty()) {
        const size_t written = m_device->write(reinterpret_cast<const uint8_t*>(m_buffer.data()), m_buffer.size());
        if (written != m_buffer.size()) {
            LOGE() << "text stream: the device stored " << written << " of " << m_buffer.size() << " bytes";
            m_failed = true;
        }
        m_buffer.clear();
    }
    return !m_failed;
}

void TextStream::write(const char* data, size_t len)
{
    m_buffer.insert(m_buffer.end(), data, data + len);
    if (m_device && m_buffer.size() > FlushThreshold) {
        flush();
    }
}

TextStream& TextStream::operator<<(char ch)
{
    write(&ch, 1);
    return *this;
}

TextStream& TextStream::operator<<(const char* str)
{
    IF_ASSERT_FAILED(str)
    {
        return *this;
    }
    write(str, std::strlen(str));
    return *this;
}

TextStream& TextStream::operator<<(std::string_view str)
{
    write(str.data(), str.size());
    return *this;
}

TextStream& TextStream::operator<<(const ByteArray& data)
{
    write(data.constChar(), data.size());
    return *this;
}

TextStream& TextStream::operator<<(const QString& str)
{
    const QByteArray utf8 = str.toUtf8();
    write(utf8.constData(), static_cast<size_t>(utf8.size()));
    return *this;
}

TextStream& TextStream::operator<<(const String& str)
{
    const ByteArray utf8 = str.toUtf8();
    write(utf8.constChar(), utf8.size());
    return *this;
}

template<typename T, size_t Capacity>
TextStream& TextStream::writeNumber(T value)
{
    char buffer[Capacity];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = std::to_chars(buffer, buffer + Capacity, value, std::chars_format::general, 6);
    } else {
        result = std::to_chars(buffer, buffer + Capacity, value);
    }
    const std::errc ec = result.ec;
    IF_ASSERT_FAILED(ec == std::errc {})
    {
        return *this;
    }
    write(buffer, static_cast<size_t>(result.ptr - buffer));
    return *this;
}

TextStream& TextStream::operator<<(int32_t value)
{
    return writeNumber<int32_t, 11>(value);
}

TextStream& TextStream::operator<<(uint32_t value)
{
    return writeNumber<uint32_t, 10>(value);
}

TextStream& TextStream::operator<<(int64_t value)
{
    return writeNumber<int64_t, 21>(value);
}

TextStream& TextStream::operator<<(uint64_t value)
{
    return writeNumber<uint64_t, 20>(value);
}

TextStream& TextStream::operator<<(double value)
{
    return writeNumber<double, 24>(value);
}

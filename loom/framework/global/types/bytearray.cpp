#include "bytearray.h"

#include <algorithm>
#include <cstring>

using namespace loom;

std::shared_ptr<ByteArray::Buffer> ByteArray::makeBuffer(const uint8_t* data, size_t size)
{
    auto buffer = std::make_shared<ByteArray::Buffer>(size + 1);
    if (size > 0) {
        std::memcpy(buffer->data(), data, size);
    }
    (*buffer)[size] = 0;
    return buffer;
}

ByteArray::ByteArray()
    : m_buffer(std::make_shared<ByteArray::Buffer>(1, 0))
{ }

ByteArray::ByteArray(size_t size)
    : m_buffer(std::make_shared<ByteArray::Buffer>(size + 1, 0))
{ }

ByteArray::ByteArray(size_t size, Uninitialized)
    : m_buffer(std::make_shared<Buffer>(size + 1))
{
    m_buffer->back() = 0;
}

ByteArray::ByteArray(const uint8_t* data, size_t size)
    : m_buffer(makeBuffer(data, data ? size : 0))
{ }

ByteArray::ByteArray(const char* str, size_t size)
{
    if (!str) {
        size = 0;
    } else if (size == npos) {
        size = std::strlen(str);
    }
    m_buffer = makeBuffer(reinterpret_cast<const uint8_t*>(str), size);
}

ByteArray ByteArray::fromRawData(const uint8_t* data, size_t size)
{
    ByteArray array;
    array.m_raw = data;
    array.m_rawSize = data ? size : 0;
    return array;
}

ByteArray ByteArray::fromRawData(const char* data, size_t size)
{
    return fromRawData(reinterpret_cast<const uint8_t*>(data), size);
}

bool ByteArray::operator==(const ByteArray& other) const
{
    const size_t n = size();
    if (n != other.size()) {
        return false;
    }
    return n == 0 || std::memcmp(constData(), other.constData(), n) == 0;
}

const uint8_t* ByteArray::constData() const
{
    return m_raw ? m_raw : m_buffer->data();
}

uint8_t* ByteArray::data()
{
    detach();
    return m_buffer->data();
}

size_t ByteArray::size() const
{
    return m_raw ? m_rawSize : m_buffer->size() - 1;
}

uint8_t ByteArray::at(size_t pos) const
{
    return pos < size() ? constData()[pos] : 0;
}

uint8_t& ByteArray::operator[](size_t pos)
{
    // Writes past the end go to a scratch byte so that they change no array.
    static thread_local uint8_t scratch = 0;
    if (pos >= size()) {
        scratch = 0;
        return scratch;
    }
    detach();
    return (*m_buffer)[pos];
}

ByteArray ByteArray::left(size_t n) const
{
    return ByteArray(constData(), std::min(n, size()));
}

ByteArray ByteArray::right(size_t n) const
{
    const size_t count = std::min(n, size());
    return ByteArray(constData() + size() - count, count);
}

void ByteArray::reserve(size_t n)
{
    if (!m_raw && m_buffer->capacity() >= n + 1) {
        return;
    }
    detach();
    m_buffer->reserve(n + 1);
}

void ByteArray::resize(size_t n)
{
    if (n == size()) {
        return;
    }
    detach();
    m_buffer->back() = 0;
    m_buffer->resize(n + 1, 0);
    m_buffer->back() = 0;
}

void ByteArray::truncate(size_t n)
{
    if (n < size()) {
        resize(n);
    }
}

ByteArray& ByteArray::append(const uint8_t* bytes, size_t len)
{
    if (!bytes || len == 0) {
        return *this;
    }
    // The source may lie inside our own buffer, which the resize below can move.
    const uint8_t* begin = constData();
    std::vector<uint8_t> own;
    if (bytes >= begin && bytes < begin + size() + 1) {
        own.assign(bytes, bytes + len);
        bytes = own.data();
    }
    detach();
    const size_t old = m_buffer->size() - 1;
    m_buffer->resize(old + len + 1);
    std::memcpy(m_buffer->data() + old, bytes, len);
    m_buffer->back() = 0;
    return *this;
}

ByteArray& ByteArray::append(const ByteArray& other)
{
    if (&other == this) {
        const ByteArray copy(constData(), size());
        return append(copy.constData(), copy.size());
    }
    return append(other.constData(), other.size());
}

ByteArray& ByteArray::insert(size_t pos, uint8_t b)
{
    if (pos > size()) {
        return *this;
    }
    detach();
    m_buffer->insert(m_buffer->begin() + static_cast<std::ptrdiff_t>(pos), b);
    return *this;
}

void ByteArray::detach()
{
    if (m_raw) {
        m_buffer = makeBuffer(m_raw, m_rawSize);
        m_raw = nullptr;
        m_rawSize = 0;
        return;
    }
    if (m_buffer.use_count() != 1) {
        m_buffer = std::make_shared<ByteArray::Buffer>(*m_buffer);
    }
}

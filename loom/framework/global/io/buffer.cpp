#include "buffer.h"

#include <cstring>
#include <vector>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::io;

Buffer::Buffer()
    : m_ref(&m_own)
{ }

Buffer::Buffer(ByteArray* ba)
    : m_ref(ba ? ba : &m_own)
{ }

Buffer::Buffer(size_t size)
    : m_ref(&m_own)
    , m_own(size)
{ }

Buffer::Buffer(ByteArray&& ba)
    : m_ref(&m_own)
    , m_own(std::move(ba))
{ }

Buffer::Buffer(const uint8_t* data, size_t size)
    : m_ref(&m_own)
    , m_own(data, size)
{ }

Buffer::Buffer(const Buffer& other)
    : IODevice(other)
    , m_own(other.m_own)
{
    m_ref = other.usesOwnArray() ? &m_own : other.m_ref;
}

Buffer::Buffer(Buffer&& other) noexcept
    : IODevice(std::move(other))
    , m_own(std::move(other.m_own))
{
    m_ref = other.usesOwnArray() ? &m_own : other.m_ref;
}

Buffer& Buffer::operator=(const Buffer& other)
{
    if (this != &other) {
        IODevice::operator=(other);
        m_own = other.m_own;
        m_ref = other.usesOwnArray() ? &m_own : other.m_ref;
    }
    return *this;
}

Buffer& Buffer::operator=(Buffer&& other) noexcept
{
    if (this != &other) {
        const bool own = other.usesOwnArray();
        IODevice::operator=(std::move(other));
        m_own = std::move(other.m_own);
        m_ref = own ? &m_own : other.m_ref;
    }
    return *this;
}

Buffer Buffer::opened(OpenMode mode, ByteArray* ba)
{
    Buffer buf(ba);
    IF_ASSERT_FAILED(buf.open(mode))
    { }
    return buf;
}

Buffer Buffer::opened(OpenMode mode, ByteArray&& ba)
{
    Buffer buf(std::move(ba));
    IF_ASSERT_FAILED(buf.open(mode))
    { }
    return buf;
}

bool Buffer::doOpen(OpenMode)
{
    return true;
}

void Buffer::doClose()
{ }

size_t Buffer::dataSize() const
{
    return m_ref->size();
}

const uint8_t* Buffer::rawData() const
{
    return m_ref->constData();
}

bool Buffer::resizeData(size_t newSize)
{
    m_ref->resize(newSize);
    return true;
}

size_t Buffer::writeData(const uint8_t* data, size_t len)
{
    if (len > 0) {
        std::memcpy(m_ref->data() + m_pos, data, len);
    }
    return len;
}

size_t AllZerosBufferCorruptor::writeData(const uint8_t*, size_t len)
{
    const std::vector<uint8_t> zeros(len, 0);
    return Buffer::writeData(zeros.data(), len);
}

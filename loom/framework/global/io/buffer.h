#pragma once

#include "framework/global/io/iodevice.h"

namespace loom::io {
// A device over bytes in memory: its own array, or one the caller owns and keeps alive for as long as
// the buffer lives. A copied or moved buffer that worked on its own bytes works on its own copy.
class Buffer : public IODevice
{
public:
    Buffer();
    // Null means the buffer's own array.
    explicit Buffer(ByteArray* ba);
    explicit Buffer(size_t size);
    explicit Buffer(ByteArray&& ba);
    Buffer(const uint8_t* data, size_t size);

    Buffer(const Buffer& other);
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(const Buffer& other);
    Buffer& operator=(Buffer&& other) noexcept;
    ~Buffer() override = default;

    static Buffer opened(OpenMode mode, ByteArray* ba);
    static Buffer opened(OpenMode mode, ByteArray&& ba);

    // The array in use, so that a caller reads back what it wrote.
    const ByteArray& data() const { return *m_ref; }

protected:
    bool doOpen(OpenMode mode) override;
    void doClose() override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t newSize) override;
    size_t writeData(const uint8_t* data, size_t len) override;

private:
    bool usesOwnArray() const { return m_ref == &m_own; }

    ByteArray* m_ref = nullptr;
    ByteArray m_own;
};

// A buffer that stores zero bytes in place of what it is given: a stand-in for corrupted output.
class AllZerosBufferCorruptor : public Buffer
{
public:
    using Buffer::Buffer;

protected:
    size_t writeData(const uint8_t* data, size_t len) override;
};
} // namespace loom::io

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

//! Base of byte sources read in blocks through an internal buffer aligned to 8 bytes.
//! No virtual destructor: a derived reader is always destroyed as its own type.
class BufferedStreamReader
{
public:
    static constexpr size_t RequiredAlignment = 8;

    explicit BufferedStreamReader(size_t bufferSize = 4096);

    //! Returns the number of bytes copied; fewer than asked only at the end of the source.
    size_t Read(void* buffer, size_t maxBytes);
    //! The next byte, or -1 at the end of the source.
    int ReadByte();
    bool Eof() const;

protected:
    BufferedStreamReader(const BufferedStreamReader&) = delete;
    BufferedStreamReader& operator=(const BufferedStreamReader&) = delete;

    virtual bool HasMoreData() const = 0;
    //! Must deliver at least one byte whenever HasMoreData is true.
    virtual size_t ReadData(void* buffer, size_t maxBytes) = 0;

private:
    bool HandleUnderflow();

    std::vector<uint8_t> mBufferData;
    uint8_t* mBufferStart = nullptr;
    size_t mBufferSize;
    size_t mCurrentIndex = 0;
    size_t mCurrentBytes = 0;
};

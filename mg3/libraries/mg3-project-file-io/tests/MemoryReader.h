#pragma once

#include "BufferedStreamReader.h"

#include <algorithm>
#include <cstring>
#include <string>

//! Bytes in memory as a buffered source, in small pieces so that records cross buffer refills
class MemoryReader final : public BufferedStreamReader
{
public:
    explicit MemoryReader(std::string bytes, size_t bufferSize = 16)
        : BufferedStreamReader { bufferSize }
        , mBytes { std::move(bytes) }
    { }

protected:
    bool HasMoreData() const override { return mOffset < mBytes.size(); }
    size_t ReadData(void* buffer, size_t maxBytes) override
    {
        const size_t count = std::min(maxBytes, mBytes.size() - mOffset);
        std::memcpy(buffer, mBytes.data() + mOffset, count);
        mOffset += count;
        return count;
    }

private:
    std::string mBytes;
    size_t mOffset { 0 };
};

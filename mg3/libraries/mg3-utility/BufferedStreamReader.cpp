#include "BufferedStreamReader.h"

#include <algorithm>
#include <cstring>

BufferedStreamReader::BufferedStreamReader(size_t bufferSize)
    : mBufferSize(std::max(bufferSize, RequiredAlignment))
{
    // The spare bytes let the window start on an aligned address.
    mBufferData.resize(mBufferSize + RequiredAlignment);
    const auto address = reinterpret_cast<uintptr_t>(mBufferData.data());
    const auto misalignment = address % RequiredAlignment;
    mBufferStart = mBufferData.data() + (misalignment ? RequiredAlignment - misalignment : 0);
}

size_t BufferedStreamReader::Read(void* buffer, size_t maxBytes)
{
    size_t copied = 0;
    auto* destination = static_cast<uint8_t*>(buffer);
    while (copied < maxBytes) {
        if (mCurrentIndex == mCurrentBytes && !HandleUnderflow()) {
            break;
        }
        const size_t toCopy = std::min(maxBytes - copied, mCurrentBytes - mCurrentIndex);
        std::memcpy(destination + copied, mBufferStart + mCurrentIndex, toCopy);
        mCurrentIndex += toCopy;
        copied += toCopy;
    }
    return copied;
}

int BufferedStreamReader::ReadByte()
{
    if (mCurrentIndex < mCurrentBytes) {
        return mBufferStart[mCurrentIndex++];
    }
    uint8_t value = 0;
    return Read(&value, 1) == 1 ? value : -1;
}

bool BufferedStreamReader::Eof() const
{
    return mCurrentIndex == mCurrentBytes && !HasMoreData();
}

bool BufferedStreamReader::HandleUnderflow()
{
    if (!HasMoreData()) {
        return false;
    }
    mCurrentBytes = ReadData(mBufferStart, mBufferSize);
    mCurrentIndex = 0;
    return true;
}

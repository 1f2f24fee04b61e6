#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

void MemoryStream::Chunk::Append(StreamChunk& dataView)
{
    const size_t toCopy = std::min(dataView.second, ChunkSize - BytesUsed);
    if (toCopy > 0) {
        std::memcpy(Data.data() + BytesUsed, dataView.first, toCopy);
    }
    BytesUsed += toCopy;
    dataView.first = static_cast<const uint8_t*>(dataView.first) + toCopy;
    dataView.second -= toCopy;
}

void MemoryStream::Clear()
{
    mChunks.clear();
    mLinearData.clear();
    mDataSize = 0;
}

void MemoryStream::AppendByte(char data)
{
    AppendData(&data, 1);
}

void MemoryStream::AppendData(const void* data, size_t length)
{
    if (mChunks.empty()) {
        mChunks.emplace_back();
    }
    StreamChunk dataView { data, length };
    mChunks.back().Append(dataView);
    while (dataView.second > 0) {
        mChunks.emplace_back();
        mChunks.back().Append(dataView);
    }
    mDataSize += length;
}

const void* MemoryStream::GetData()
{
    if (!mChunks.empty()) {
        mLinearData.reserve(mDataSize);
        for (const Chunk& chunk : mChunks) {
            mLinearData.insert(mLinearData.end(), chunk.Data.begin(), chunk.Data.begin() + chunk.BytesUsed);
        }
        mChunks.clear();
    }
    return mLinearData.data();
}

MemoryStream::Iterator MemoryStream::begin() const
{
    return Iterator(this, true);
}

MemoryStream::Iterator MemoryStream::end() const
{
    return Iterator(this, false);
}

MemoryStream::Iterator::Iterator(const MemoryStream* stream, bool isBegin)
    : mStream(stream)
    , mChunk(isBegin ? stream->mChunks.begin() : stream->mChunks.end())
    , mOnLinearData(isBegin && !stream->mLinearData.empty())
{ }

MemoryStream::Iterator& MemoryStream::Iterator::operator++()
{
    if (mOnLinearData) {
        mOnLinearData = false;
    } else {
        ++mChunk;
    }
    return *this;
}

MemoryStream::Iterator MemoryStream::Iterator::operator++(int)
{
    Iterator copy = *this;
    ++*this;
    return copy;
}

MemoryStream::StreamChunk MemoryStream::Iterator::operator*() const
{
    if (mOnLinearData) {
        return { mStream->mLinearData.data(), mStream->mLinearData.size() };
    }
    return { mChunk->Data.data(), mChunk->BytesUsed };
}

bool MemoryStream::Iterator::operator==(const Iterator& other) const
{
    return mStream == other.mStream && mChunk == other.mChunk && mOnLinearData == other.mOnLinearData;
}

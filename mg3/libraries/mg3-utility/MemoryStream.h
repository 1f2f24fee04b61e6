#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

//! Collects bytes in 1 MiB chunks without moving what was written, and hands them out piece by
//! piece or as one contiguous block.
class MemoryStream final
{
public:
    using StreamChunk = std::pair<const void*, size_t>;

private:
    // With the two list links, a chunk takes exactly 1 MiB of allocation.
    static constexpr size_t ChunkSize = 1024 * 1024 - 2 * sizeof(void*) - sizeof(size_t);

    struct Chunk final
    {
        std::array<uint8_t, ChunkSize> Data {};
        size_t BytesUsed = 0;

        //! Takes what fits from the front of `dataView`.
        void Append(StreamChunk& dataView);
    };

    using ChunksList = std::list<Chunk>;

public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StreamChunk;
        using difference_type = std::ptrdiff_t;
        using pointer = const StreamChunk*;
        using reference = StreamChunk;

        Iterator() = default;

        Iterator& operator++();
        Iterator operator++(int);
        StreamChunk operator*() const;
        bool operator==(const Iterator& other) const;
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        friend class MemoryStream;
        Iterator(const MemoryStream* stream, bool isBegin);

        const MemoryStream* mStream = nullptr;
        ChunksList::const_iterator mChunk;
        bool mOnLinearData = false;
    };

    static constexpr size_t GetChunkSize() { return ChunkSize; }

    MemoryStream() = default;
    MemoryStream(MemoryStream&&) = default;
    MemoryStream& operator=(MemoryStream&&) = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    void Clear();
    void AppendByte(char data);
    void AppendData(const void* data, size_t length);

    //! The whole content as one block; valid until the next append or Clear.
    const void* GetData();
    size_t GetSize() const noexcept { return mDataSize; }
    bool IsEmpty() const noexcept { return mDataSize == 0; }

    Iterator begin() const;
    Iterator end() const;

private:
    ChunksList mChunks;
    std::vector<uint8_t> mLinearData;
    size_t mDataSize = 0;
};

#include "BufferedStreamReader.h"
#include "MemoryStream.h"
#include "NonInterferingBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {
std::vector<MemoryStream::StreamChunk> pieces(const MemoryStream& stream)
{
    return std::vector<MemoryStream::StreamChunk>(stream.begin(), stream.end());
}

std::vector<uint8_t> pattern(size_t size, uint8_t seed = 0)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = uint8_t(i * 7 + seed);
    }
    return bytes;
}
} // namespace

TEST(MemoryStream, ChunkTakesExactlyOneMebibyteWithItsLinks)
{
    EXPECT_EQ(MemoryStream::GetChunkSize(), 1048552u);
}

TEST(MemoryStream, AppendingNothingMakesOneEmptyPiece)
{
    MemoryStream stream;
    EXPECT_TRUE(pieces(stream).empty());
    stream.AppendData(nullptr, 0);
    EXPECT_TRUE(stream.IsEmpty());
    const auto parts = pieces(stream);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].second, 0u);
}

TEST(MemoryStream, DataSpillsIntoNewChunksAndJoinsInOrder)
{
    const auto bytes = pattern(MemoryStream::GetChunkSize() + 1);
    MemoryStream stream;
    stream.AppendData(bytes.data(), bytes.size());
    EXPECT_EQ(stream.GetSize(), bytes.size());
    auto parts = pieces(stream);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].second, MemoryStream::GetChunkSize());
    EXPECT_EQ(parts[1].second, 1u);
    EXPECT_EQ(*static_cast<const uint8_t*>(parts[1].first), bytes.back());

    ASSERT_EQ(std::memcmp(stream.GetData(), bytes.data(), bytes.size()), 0);
    parts = pieces(stream);
    ASSERT_EQ(parts.size(), 1u) << "joining leaves no chunk";

    // Later appends go to new chunks after the joined block, and a second join takes them in.
    const auto more = pattern(10, 3);
    for (uint8_t b : more) {
        stream.AppendByte(char(b));
    }
    parts = pieces(stream);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].second, bytes.size());
    EXPECT_EQ(parts[1].second, more.size());

    std::vector<uint8_t> all = bytes;
    all.insert(all.end(), more.begin(), more.end());
    ASSERT_EQ(stream.GetSize(), all.size());
    EXPECT_EQ(std::memcmp(stream.GetData(), all.data(), all.size()), 0);

    MemoryStream moved(std::move(stream));
    EXPECT_EQ(moved.GetSize(), all.size());
    moved.Clear();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_TRUE(pieces(moved).empty());
}

namespace {
// Serves a byte vector in reads of at most `step` bytes.
class VectorReader : public BufferedStreamReader
{
public:
    VectorReader(std::vector<uint8_t> data, size_t bufferSize, size_t step)
        : BufferedStreamReader(bufferSize)
        , mData(std::move(data))
        , mStep(step)
    { }

    size_t calls = 0;
    std::vector<uintptr_t> targets;

protected:
    bool HasMoreData() const override { return mPosition < mData.size(); }
    size_t ReadData(void* buffer, size_t maxBytes) override
    {
        ++calls;
        targets.push_back(reinterpret_cast<uintptr_t>(buffer));
        const size_t n = std::min({ maxBytes, mStep, mData.size() - mPosition });
        std::memcpy(buffer, mData.data() + mPosition, n);
        mPosition += n;
        return n;
    }

private:
    std::vector<uint8_t> mData;
    size_t mStep;
    size_t mPosition = 0;
};
} // namespace

TEST(BufferedStreamReader, ReadsAcrossRefillsIntoAnAlignedWindow)
{
    struct Case
    {
        size_t bufferSize;
        size_t step;
        size_t readSize;
    };
    for (const Case c : { Case { 3, 100, 5 }, Case { 16, 5, 7 }, Case { 32768, 100000, 1000 }, Case { 8, 8, 8 } }) {
        SCOPED_TRACE(c.bufferSize);
        const auto bytes = pattern(1001);
        VectorReader reader(bytes, c.bufferSize, c.step);
        std::vector<uint8_t> out;
        std::vector<uint8_t> block(c.readSize);
        EXPECT_EQ(reader.Read(block.data(), 0), 0u);
        while (size_t n = reader.Read(block.data(), block.size())) {
            out.insert(out.end(), block.begin(), block.begin() + n);
        }
        EXPECT_EQ(out, bytes);
        EXPECT_TRUE(reader.Eof());
        EXPECT_EQ(reader.ReadByte(), -1);
        for (uintptr_t target : reader.targets) {
            EXPECT_EQ(target % 8, 0u);
        }
    }
}

TEST(BufferedStreamReader, SmallBufferIsRaisedToEightBytes)
{
    VectorReader reader(pattern(20), 3, 1000);
    EXPECT_FALSE(reader.Eof());
    std::vector<int> got;
    for (int b; (b = reader.ReadByte()) != -1;) {
        got.push_back(b);
    }
    EXPECT_EQ(got.size(), 20u);
    EXPECT_EQ(got[19], uint8_t(19 * 7));
    EXPECT_EQ(reader.calls, 3u) << "8 + 8 + 4 bytes";
    EXPECT_TRUE(reader.Eof());
}

namespace {
struct alignas(64) Shared : NonInterferingBase
{
    char payload[10];
};
} // namespace

TEST(NonInterferingBase, ObjectsAreAlignedToTheirType)
{
    std::vector<Shared*> objects;
    for (int i = 0; i < 32; ++i) {
        objects.push_back(new Shared);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(objects.back()) % 64, 0u);
    }
    // The address sanitizer reports a mismatch if delete frees anything but the whole block.
    for (auto* object : objects) {
        delete object;
    }
}

#include "AudioGraphBuffers.h"
#include "AudioGraphSink.h"
#include "AudioGraphSource.h"
#include "AudioGraphTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace AudioGraph;

namespace {
// Counts up from 0 in every channel (channel c adds 1000 c), in blocks as large as it is asked for
class RampSource final : public Source
{
public:
    RampSource(size_t length, unsigned channels)
        : mLength { length }
        , mChannels { channels }
    { }

    bool CanUseBuffers(const Buffers& buffers) const override { return buffers.ChannelCount() >= mChannels; }
    bool CanUseBlockSize(size_t) const override { return true; }

    std::optional<size_t> Produce(Buffers& data, size_t bound) override
    {
        ++produceCalls;
        if (failAt && produceCalls == *failAt)
            return std::nullopt;
        const size_t n = std::min(bound, mLength - mNext);
        for (unsigned c = 0; c < mChannels; ++c) {
            float* out = data.GetWritePosition(c);
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<float>(mNext + i + 1000 * c);
        }
        mPending = n;
        return n;
    }

    sampleCount RemainingSamples() const override { return static_cast<long long>(mLength - mNext); }

    bool DoneWithBlock() override
    {
        mNext += mPending;
        mPending = 0;
        return true;
    }

    int produceCalls = 0;
    std::optional<int> failAt;

private:
    const size_t mLength;
    const unsigned mChannels;
    size_t mNext { 0 };
    size_t mPending { 0 };
};

// Like a track writer: takes the samples from the start to the position once less than one
// block of space remains, then rewinds
class CollectingSink final : public Sink
{
public:
    explicit CollectingSink(unsigned channels)
        : collected(channels)
    { }

    bool CanUseBuffers(const Buffers& buffers) const override { return buffers.ChannelCount() == collected.size(); }

    bool AcceptBlock(Buffers&, size_t count) override
    {
        ++acceptCalls;
        accepted += count;
        return !refuse;
    }

    bool MakeRoom(Buffers& data) override
    {
        if (data.Remaining() < data.BlockSize())
            Flush(data);
        return true;
    }

    void Flush(Buffers& data)
    {
        const size_t n = data.Position() - data.GetReadPosition(0);
        for (unsigned c = 0; c < collected.size(); ++c)
            collected[c].insert(collected[c].end(), data.GetReadPosition(c), data.GetReadPosition(c) + n);
        data.Rewind();
    }

    std::vector<std::vector<float>> collected;
    size_t accepted = 0;
    int acceptCalls = 0;
    bool refuse = false;
};

std::vector<float> Ramp(size_t n, float offset)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(i) + offset;
    return v;
}
} // namespace

TEST(AudioGraphBuffers, PositionsMoveTogetherWithinTheVectors)
{
    Buffers buffers { 2, 512, 8, 0 };
    EXPECT_EQ(buffers.BufferSize(), 4096u);
    EXPECT_EQ(buffers.BlockSize(), 512u);
    buffers.StepPositions(100);
    EXPECT_EQ(buffers.Remaining(), 3996u);
    EXPECT_EQ(buffers.GetWritePosition(1), buffers.GetReadPosition(1) + 100);
    EXPECT_EQ(buffers.Position(), buffers.GetReadPosition(0) + 100);

    buffers.StepPositions(1000000000);
    EXPECT_EQ(buffers.Position(), buffers.GetReadPosition(0) + 4096);
    EXPECT_EQ(buffers.Remaining(), 0u);

    // With padding the positions may go into it, but no further
    Buffers padded { 1, 4, 2, 3 };
    padded.StepPositions(100);
    EXPECT_EQ(padded.Position(), padded.GetReadPosition(0) + 11);
    EXPECT_EQ(padded.Remaining(), 0u);
    padded.ClearBuffer(0, 100);

    EXPECT_EQ(buffers.GetReadPosition(7), buffers.GetReadPosition(1));
    buffers.Rewind();
    EXPECT_EQ(buffers.Remaining(), 4096u);

    Buffers empty { 256 };
    EXPECT_EQ(empty.ChannelCount(), 0u);
    EXPECT_EQ(empty.BufferSize(), 256u);
    EXPECT_EQ(empty.BlockSize(), 256u);
}

TEST(AudioGraphBuffers, ClearBufferStaysInsideItsChannel)
{
    Buffers buffers { 2, 4, 2, 2 };
    std::fill_n(buffers.GetWritePosition(0), 10, 1.0f);
    std::fill_n(buffers.GetWritePosition(1), 10, 1.0f);
    buffers.StepPositions(6);
    buffers.ClearBuffer(0, 100);
    buffers.ClearBuffer(2, 100);
    const auto channel0 = std::vector<float>(buffers.GetReadPosition(0), buffers.GetReadPosition(0) + 10);
    EXPECT_EQ(channel0, (std::vector<float> { 1, 1, 1, 1, 1, 1, 0, 0, 0, 0 }));
    EXPECT_EQ(buffers.GetReadPosition(1)[9], 1.0f);
}

TEST(AudioGraphBuffers, ResizeKeepsRemainingSamples)
{
    Buffers buffers { 2, 4, 1, 0 };
    std::copy_n(Ramp(4, 1).begin(), 4, buffers.GetWritePosition(0));
    std::copy_n(Ramp(4, 10).begin(), 4, buffers.GetWritePosition(1));
    buffers.StepPositions(2);

    buffers.Resize(1, 4, 2, 0);
    EXPECT_EQ(buffers.ChannelCount(), 1u);
    EXPECT_EQ(buffers.Position(), buffers.GetReadPosition(0));
    buffers.Resize(2, 4, 2, 0);
    EXPECT_EQ(std::vector<float>(buffers.GetReadPosition(0), buffers.GetReadPosition(0) + 8),
        (std::vector<float> { 1, 2, 3, 4, 0, 0, 0, 0 }));
    EXPECT_EQ(std::vector<float>(buffers.GetReadPosition(1), buffers.GetReadPosition(1) + 8), std::vector<float>(8));
}

TEST(AudioGraphBuffers, DropSamplesAndCompact)
{
    Buffers buffers { 2, 10, 2, 0 };
    std::copy_n(Ramp(20, 0).begin(), 20, buffers.GetWritePosition(0));
    std::copy_n(Ramp(20, 100).begin(), 20, buffers.GetWritePosition(1));
    buffers.StepPositions(10);
    buffers.DropSamples(3, 5);
    EXPECT_EQ(std::vector<float>(buffers.GetReadPosition(1) + 10, buffers.GetReadPosition(1) + 20),
        (std::vector<float> { 113, 114, 115, 116, 117, 115, 116, 117, 118, 119 }));
    // Near the end only what is there moves
    buffers.StepPositions(8);
    buffers.DropSamples(1, 50);
    EXPECT_EQ(buffers.GetReadPosition(0)[18], 19.0f);

    Buffers compacting { 1, 10, 2, 0 };
    std::copy_n(Ramp(20, 0).begin(), 20, compacting.GetWritePosition(0));
    compacting.StepPositions(15);
    EXPECT_EQ(compacting.Compact(), 5u);
    EXPECT_EQ(compacting.Position(), compacting.GetReadPosition(0));
    EXPECT_EQ(std::vector<float>(compacting.GetReadPosition(0), compacting.GetReadPosition(0) + 5),
        (std::vector<float> { 15, 16, 17, 18, 19 }));
}

TEST(AudioGraphTask, PumpsEverySampleFromSourceToSink)
{
    RampSource source { 5000, 2 };
    Buffers buffers { 2, 512, 4, 0 };
    CollectingSink sink { 2 };
    buffers.StepPositions(300); // Run starts from a rewound state
    Task task { source, buffers, sink };
    EXPECT_TRUE(task.Run());
    sink.Flush(buffers);
    EXPECT_EQ(sink.accepted, 5000u);
    EXPECT_EQ(sink.collected[0], Ramp(5000, 0));
    EXPECT_EQ(sink.collected[1], Ramp(5000, 1000));
    EXPECT_EQ(source.RemainingSamples(), 0);
}

TEST(AudioGraphTask, StopsAtTheFirstFailure)
{
    {
        RampSource exhausted { 0, 1 };
        Buffers buffers { 1, 64, 2, 0 };
        CollectingSink sink { 1 };
        EXPECT_TRUE(Task(exhausted, buffers, sink).Run());
        EXPECT_EQ(exhausted.produceCalls, 1);
        EXPECT_EQ(sink.acceptCalls, 0);
    }
    {
        RampSource failing { 1000, 1 };
        failing.failAt = 3;
        Buffers buffers { 1, 64, 2, 0 };
        CollectingSink sink { 1 };
        EXPECT_FALSE(Task(failing, buffers, sink).Run());
        EXPECT_EQ(failing.produceCalls, 3);
        EXPECT_EQ(sink.acceptCalls, 2);
    }
    {
        RampSource source { 1000, 1 };
        Buffers buffers { 1, 64, 2, 0 };
        CollectingSink refusing { 1 };
        refusing.refuse = true;
        Task task { source, buffers, refusing };
        EXPECT_EQ(task.Step(), Task::TaskStatus::Failed);
        EXPECT_EQ(buffers.Position(), buffers.GetReadPosition(0));
        EXPECT_EQ(source.RemainingSamples(), 1000);
    }
}

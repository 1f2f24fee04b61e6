// Processed audio written back into wave tracks through the sink, in place or generated.

#include "WaveTrackTestSupport.h"

#include "AudioGraphBuffers.h"
#include "WaveTrackSink.h"

namespace {

class WaveTrackSinkTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();

    //! Feeds the samples through the sink block by block, as the graph's task does
    static bool Feed(WaveTrackSink& sink, AudioGraph::Buffers& buffers, const std::vector<std::vector<float>>& channels)
    {
        const size_t total = channels[0].size();
        for (size_t at = 0; at < total;) {
            const size_t block = std::min(buffers.BlockSize(), total - at);
            for (unsigned c = 0; c < buffers.ChannelCount(); ++c)
                std::copy_n(channels[c].begin() + long(at), block, buffers.GetWritePosition(c));
            if (!sink.AcceptBlock(buffers, block))
                return false;
            buffers.StepPositions(block);
            at += block;
            if (!sink.MakeRoom(buffers))
                return false;
        }
        sink.Flush(buffers);
        return sink.IsOk();
    }
};

} // namespace

TEST_F(WaveTrackSinkTest, InPlaceAndGenerated)
{
    auto track = MakeTrack(factory, { { 0.5, { Ramp(1000), Ramp(1000, 3) } } }, 2);
    const auto left = Ramp(700, 9000), right = Ramp(700, 11000);
    AudioGraph::Buffers buffers(2, 64, 4);
    WaveTrackSink inPlace(*track->GetChannel(0), track->GetChannel(1).get(), nullptr, 600, true, floatSample);
    EXPECT_TRUE(Feed(inPlace, buffers, { left, right }));
    EXPECT_EQ(ReadTrack(*track, 600, 700, 0), left);
    EXPECT_EQ(ReadTrack(*track, 600, 700, 1), right);
    EXPECT_EQ(ReadTrack(*track, 500, 100, 0), Ramp(100));

    auto generated = WaveTrack::Create(factory, floatSample, TestRate);
    generated->CreateRight();
    AudioGraph::Buffers more(2, 64, 4);
    WaveTrackSink generating(*track->GetChannel(0), track->GetChannel(1).get(), generated.get(), 0, false, floatSample);
    EXPECT_TRUE(Feed(generating, more, { left, right }));
    EXPECT_EQ(ReadTrack(*generated, 0, 700, 0), left);
    EXPECT_EQ(ReadTrack(*generated, 0, 700, 1), right);

    AudioGraph::Buffers none(0, 64, 4);
    EXPECT_FALSE(generating.CanUseBuffers(none));
    EXPECT_TRUE(generating.MakeRoom(none));
}

TEST_F(WaveTrackSinkTest, AStretchedClipStopsTheWritesForGood)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(1000) } }, { 0.2, { Ramp(200) } } });
    track->GetClip(1)->StretchBy(2);
    const auto before = Audible(*track->GetClip(0));
    AudioGraph::Buffers buffers(1, 64, 2);
    WaveTrackSink sink(*track->GetChannel(0), nullptr, nullptr, 0, true, floatSample);
    EXPECT_FALSE(Feed(sink, buffers, { Ramp(1000, 7000) }));
    EXPECT_FALSE(sink.IsOk());
    // Batches before the stretched clip were written; none after it
    const auto after = Audible(*track->GetClip(0));
    EXPECT_EQ(Slice(after, 0, 128), Slice(Ramp(1000, 7000), 0, 128));
    EXPECT_EQ(Slice(after, 500, 1000), Slice(before, 500, 1000));
}

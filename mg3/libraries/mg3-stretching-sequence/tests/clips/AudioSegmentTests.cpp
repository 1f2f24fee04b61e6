// Segment lists for a start time and a direction, and what each segment delivers.

#include "StretchTestSupport.h"

#include "ClipSegment.h"

#include <gtest/gtest.h>

namespace {

//! Drains a segment in blocks; its samples of channel 0
std::vector<float> Drain(AudioSegment& segment, size_t block = 300)
{
    std::vector<float> all;
    std::vector<std::vector<float>> buffers(segment.ChannelCount(), std::vector<float>(block));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back(b.data());
    while (!segment.Empty()) {
        const auto n = segment.GetFloats(pointers.data(), block);
        all.insert(all.end(), buffers[0].begin(), buffers[0].begin() + long(n));
        if (n == 0)
            break;
    }
    return all;
}

struct Expected
{
    bool silence;
    std::vector<float> samples; // of channel 0; zeros for silence
};

} // namespace

TEST(AudioSegmentFactory, CutsTheClipListAtTheStartTime)
{
    // Clips playing [0, 2) and [3, 4) at 1000 Hz
    auto factory = MemorySampleBlockFactory::Make();
    auto track = WaveTrack::Create(factory, floatSample, 1000);
    const auto first = Ramp(2000), second = Ramp(1000, 3000);
    AddClip(*track, 3.0, { second });
    AddClip(*track, 0.0, { first });
    const auto silence = [](size_t n) { return Expected { true, std::vector<float>(n, 0.0f) }; };
    const auto clip = [](std::vector<float> v) { return Expected { false, std::move(v) }; };
    struct Case
    {
        double t;
        PlaybackDirection direction;
        std::vector<Expected> segments;
    };
    const Case cases[] = {
        { 1.0, PlaybackDirection::forward, { clip(Slice(first, 1000, 2000)), silence(1000), clip(second) } },
        { 2.5, PlaybackDirection::forward, { silence(500), clip(second) } },
        { 0.0, PlaybackDirection::forward, { clip(first), silence(1000), clip(second) } },
        { 5.0, PlaybackDirection::forward, {} },
        { 3.5, PlaybackDirection::backward,
            { clip(Reversed(Slice(second, 0, 500))), silence(1000), clip(Reversed(first)) } },
        { 4.5, PlaybackDirection::backward, { silence(500), clip(Reversed(second)), silence(1000), clip(Reversed(first)) } },
        { 0.0, PlaybackDirection::backward, {} },
    };
    AudioSegmentFactory segmentFactory(1000, 1, ClipsOf(*track));
    for (const auto& c : cases) {
        const auto segments = segmentFactory.CreateSegments(c.t, c.direction);
        ASSERT_EQ(segments.size(), c.segments.size()) << c.t;
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(dynamic_cast<SilenceSegment*>(segments[i].get()) != nullptr, c.segments[i].silence);
            EXPECT_EQ(Drain(*segments[i]), c.segments[i].samples) << "t " << c.t << " segment " << i;
        }
    }
}

TEST(AudioSegmentFactory, OverlappingClipsPlayOneAfterTheOther)
{
    auto factory = MemorySampleBlockFactory::Make();
    auto track = WaveTrack::Create(factory, floatSample, 1000);
    const auto first = Ramp(1000), second = Ramp(1000, 5000);
    AddClip(*track, 0.0, { first });
    AddClip(*track, 0.5, { second });
    AudioSegmentFactory segmentFactory(1000, 1, ClipsOf(*track));
    const auto forward = segmentFactory.CreateSegments(0.0, PlaybackDirection::forward);
    ASSERT_EQ(forward.size(), 2u);
    EXPECT_EQ(Drain(*forward[0]), first);
    EXPECT_EQ(Drain(*forward[1]), Slice(second, 500, 1000));
}

TEST(ClipSegment, DeliversTheStretchedLengthLessWhatIsDiscarded)
{
    auto factory = MemorySampleBlockFactory::Make();
    auto clip = MakeClip(factory, { Sine(1000, 50, 1000) });
    clip->StretchBy(2.0);
    struct Case
    {
        double discard;
        PlaybackDirection direction;
        size_t expected;
    };
    const Case cases[] = {
        { 0.0, PlaybackDirection::forward, 2000 },
        { 0.5, PlaybackDirection::forward, 1500 },
        { 0.5, PlaybackDirection::backward, 1500 },
        // Within half a sample of the end: exhausted at once
        { 2.0 - 0.0004, PlaybackDirection::forward, 0 },
    };
    for (const auto& c : cases) {
        ClipSegment segment(*clip, c.discard, c.direction);
        EXPECT_EQ(Drain(segment, 256).size(), c.expected) << c.discard;
        EXPECT_TRUE(segment.Empty());
    }
}

TEST(SilenceSegment, CountsDownToEmpty)
{
    SilenceSegment segment(2, 10);
    std::vector<float> a(4, 1.0f), b(4, 1.0f);
    float* buffers[] = { a.data(), b.data() };
    std::vector<size_t> counts;
    while (!segment.Empty())
        counts.push_back(segment.GetFloats(buffers, 4));
    EXPECT_EQ(counts, (std::vector<size_t> { 4, 4, 2 }));
    EXPECT_EQ(a, std::vector<float>(4, 0.0f));
    EXPECT_EQ(b, std::vector<float>(4, 0.0f));
    EXPECT_EQ(SilenceSegment(1, 0).Empty(), true);
}

// A wave track read through the stretcher: continuity of reads, directions, lengths and pitches.

#include "StretchTestSupport.h"

#include "Envelope.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

//! The real factory, with a record of the cursor resets
class RecordingFactory final : public AudioSegmentFactoryInterface
{
public:
    RecordingFactory(const WaveTrack& track, std::vector<std::pair<double, PlaybackDirection>>& resets)
        : mFactory(static_cast<int>(track.GetRate()), static_cast<int>(track.NChannels()), ClipsOf(track))
        , mResets(resets)
    { }
    AudioSegments CreateSegments(double t, PlaybackDirection direction) override
    {
        mResets.emplace_back(t, direction);
        return mFactory.CreateSegments(t, direction);
    }

private:
    AudioSegmentFactory mFactory;
    std::vector<std::pair<double, PlaybackDirection>>& mResets;
};

class StretchingSequenceTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();

    WaveTrack::Holder Track(double rate = 1000, bool stereo = false)
    {
        auto track = WaveTrack::Create(factory, floatSample, rate);
        if (stereo)
            track->CreateRight();
        return track;
    }
};

std::vector<float> Read(const StretchingSequence& sequence, long long start, size_t len, bool backwards = false,
    size_t channel = 0)
{
    std::vector<std::vector<float>> out(sequence.NChannels(), std::vector<float>(len, -1.0f));
    std::vector<float*> buffers;
    for (auto& o : out)
        buffers.push_back(o.data());
    EXPECT_TRUE(sequence.GetFloats(buffers.data(), start, len, backwards));
    return out[channel];
}

//! Reads the whole sequence forward in blocks
std::vector<float> ReadAll(const StretchingSequence& sequence, size_t total, size_t block = 1024)
{
    std::vector<float> all;
    for (size_t done = 0; done < total; done += block) {
        const auto part = Read(sequence, long(done), std::min(block, total - done));
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace

TEST_F(StretchingSequenceTest, ContiguousReadsContinueAndOthersRebuild)
{
    auto track = Track();
    const auto samples = Ramp(1000);
    AddClip(*track, 0.5, { samples });
    std::vector<std::pair<double, PlaybackDirection>> resets;
    StretchingSequence sequence(*track, std::make_unique<RecordingFactory>(*track, resets));

    EXPECT_EQ(Read(sequence, 400, 200), Concat(std::vector<float>(100, 0.0f), Slice(samples, 0, 100)));
    EXPECT_EQ(Read(sequence, 600, 200), Slice(samples, 100, 300));
    EXPECT_EQ(resets.size(), 1u);
    // Elsewhere, then backwards from where the forward read would continue
    EXPECT_EQ(Read(sequence, 1000, 100), Slice(samples, 500, 600));
    EXPECT_EQ(Read(sequence, 1100, 100, true), Reversed(Slice(samples, 500, 600)));
    EXPECT_EQ(Read(sequence, 1000, 100, true), Reversed(Slice(samples, 400, 500)));
    const std::vector<std::pair<double, PlaybackDirection>> expected { { 0.4, PlaybackDirection::forward },
        { 1.0, PlaybackDirection::forward }, { 1.1, PlaybackDirection::backward } };
    EXPECT_EQ(resets, expected);

    // Straddling the end: the last samples, then zeros in the same buffer; beyond, only zeros
    EXPECT_EQ(Read(sequence, 1450, 100), Concat(Slice(samples, 950, 1000), std::vector<float>(50, 0.0f)));
    EXPECT_EQ(Read(sequence, 1550, 100), std::vector<float>(100, 0.0f));
    EXPECT_EQ(resets.size(), 4u);
}

TEST_F(StretchingSequenceTest, ATrackWithoutClipsReadsZerosAndKeepsItsPlace)
{
    auto track = Track(1000, true);
    std::vector<std::pair<double, PlaybackDirection>> resets;
    StretchingSequence sequence(*track, std::make_unique<RecordingFactory>(*track, resets));
    for (const auto& [start, backwards] : { std::pair { 100LL, false }, { 150LL, false }, { 200LL, true },
             { 150LL, true }, { 100LL, true } }) {
        EXPECT_EQ(Read(sequence, start, 50, backwards, 1), std::vector<float>(50, 0.0f));
    }
    EXPECT_EQ(resets.size(), 2u);
}

TEST_F(StretchingSequenceTest, ABackwardReadIsTheForwardReadReversed)
{
    // Gaps, touching clips, stereo, hidden audio (overlaps play differently: the earlier clip in
    // the direction of play plays to its end)
    auto track = Track(1000, true);
    AddClip(*track, 0.1, { Ramp(300), Ramp(300, 700) });
    AddClip(*track, 0.4, { Ramp(200, 2000), Ramp(200, 2500) });
    AddClip(*track, 0.55, { Ramp(300, 4000), Ramp(300, 4500) })->TrimLeft(0.05);
    AddClip(*track, 1.0, { Ramp(100, 6000), Ramp(100, 6500) });
    auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
    for (size_t channel : { 0u, 1u }) {
        const auto forward = Read(*sequence, 0, 1200, false, channel);
        std::vector<float> backward;
        for (long long end = 1200; end > 0; end -= 128) {
            const auto len = size_t(std::min(128LL, end));
            const auto part = Read(*sequence, end, len, true, channel);
            backward.insert(backward.end(), part.begin(), part.end());
        }
        EXPECT_EQ(backward, Reversed(forward)) << channel;
    }
}

TEST_F(StretchingSequenceTest, StretchedLengthAndPitchOfASine)
{
    constexpr int rate = 16000;
    constexpr double frequency = 440;
    const auto sine = Sine(rate, frequency, rate);
    struct Case
    {
        double ratio;
        int cents;
    };
    const Case cases[] = { { 1.0, 0 }, { 1.5, 0 }, { 0.5, 0 }, { 2.0, 0 }, { 1.0, 1200 }, { 1.0, -1200 },
        { 1.5, 700 }, { 0.75, -500 } };
    for (const auto& c : cases) {
        auto track = Track(rate);
        AddClip(*track, 0.0, { sine }, c.ratio, c.cents);
        auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
        const auto expectedLength = size_t(rate * c.ratio + 0.5);
        const auto out = ReadAll(*sequence, expectedLength + 3000);
        const auto length = AudibleLength(out);
        EXPECT_LE(length, expectedLength) << c.ratio << " " << c.cents;
        EXPECT_GT(length, expectedLength * 0.95) << c.ratio << " " << c.cents;
        const double measured = MeasuredFrequency(out, expectedLength / 4, expectedLength * 3 / 4, rate);
        const double wanted = frequency * std::pow(2.0, c.cents / 1200.0);
        EXPECT_NEAR(measured, wanted, wanted * 0.01) << c.ratio << " " << c.cents;
    }
}

TEST_F(StretchingSequenceTest, APitchChangeRetunesThePlayingClip)
{
    constexpr int rate = 16000;
    auto track = Track(rate);
    auto clip = AddClip(*track, 0.0, { Sine(4 * rate, 440, rate) }, 1.5);
    std::vector<std::pair<double, PlaybackDirection>> resets;
    StretchingSequence sequence(*track, std::make_unique<RecordingFactory>(*track, resets));
    const auto before = ReadAll(sequence, rate);
    clip->SetCentShift(1200);
    clip->SetPitchAndSpeedPreset(PitchAndSpeedPreset::OptimizeForVoice);
    std::vector<float> after;
    for (long long start = rate; start < 4 * rate; start += 1024) {
        const auto part = Read(sequence, start, 1024);
        after.insert(after.end(), part.begin(), part.end());
    }
    EXPECT_EQ(resets.size(), 1u);
    EXPECT_NEAR(MeasuredFrequency(before, 2000, rate, rate), 440, 4.4);
    EXPECT_NEAR(MeasuredFrequency(after, rate, 2 * rate, rate), 880, 8.8);
}

TEST_F(StretchingSequenceTest, AnswersAsItsTrackButForTheSamples)
{
    auto track = Track(1000, true);
    auto clip = AddClip(*track, 0.25, { Ramp(500), Ramp(500) }, 2.0);
    clip->GetEnvelope().InsertOrReplace(0.5, 0.5);
    track->SetGain(0.5f);
    track->SetPan(-0.5f);
    track->SetMute(true);
    auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
    EXPECT_EQ(sequence->NChannels(), 2u);
    EXPECT_EQ(sequence->GetChannelType(), track->GetChannelType());
    for (int channel : { 0, 1 })
        EXPECT_EQ(sequence->GetChannelGain(channel), track->GetChannelGain(channel));
    EXPECT_EQ(sequence->GetRate(), 1000);
    EXPECT_EQ(sequence->GetStartTime(), 0.25);
    EXPECT_EQ(sequence->GetEndTime(), 1.25);
    EXPECT_EQ(sequence->GetWidestFormat(), track->GetWidestFormat());
    EXPECT_FALSE(sequence->HasTrivialGainEnvelope());
    EXPECT_EQ(sequence->GetChannelGroup(), track.get());
    EXPECT_TRUE(sequence->GetMute());
    EXPECT_FALSE(sequence->GetSolo());
    for (bool backwards : { false, true }) {
        std::vector<double> ours(20), theirs(20);
        sequence->GetEnvelopeValues(ours.data(), ours.size(), 0.45, backwards);
        track->GetEnvelopeValues(theirs.data(), theirs.size(), 0.45, backwards);
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(StretchingSequenceTest, RefusesReadsItCannotServeAndLeavesTheBuffersAlone)
{
    auto track = Track(1000, true);
    AddClip(*track, 0.0, { Ramp(100), Ramp(100) });
    auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
    std::vector<short> shorts(64, 7);
    std::vector<float> a(64, -1.0f), b(64, -1.0f);
    struct Case
    {
        size_t channel, nBuffers;
        sampleFormat format;
    };
    const Case cases[] = { { 0, 2, int16Sample }, { 0, 2, int24Sample }, { 0, 1, floatSample },
        { 1, 1, floatSample } };
    for (const auto& c : cases) {
        const samplePtr buffers[] = { c.format == int16Sample ? reinterpret_cast<samplePtr>(shorts.data())
                                                              : reinterpret_cast<samplePtr>(a.data()),
            reinterpret_cast<samplePtr>(b.data()) };
        EXPECT_FALSE(sequence->ReadSamples(c.channel, c.nBuffers, buffers, c.format, 0, 64, false));
    }
    EXPECT_EQ(shorts, std::vector<short>(64, 7));
    EXPECT_EQ(a, std::vector<float>(64, -1.0f));
    EXPECT_EQ(b, std::vector<float>(64, -1.0f));
    // Through the float read of all channels it serves
    float* both[] = { a.data(), b.data() };
    EXPECT_TRUE(sequence->WideSampleSequence::GetFloats(0, 2, both, 0, 64));
    EXPECT_EQ(a, Slice(Ramp(100), 0, 64));
}

TEST_F(StretchingSequenceTest, AReadErrorReachesTheReaderAndASeekRecovers)
{
    constexpr int rate = 8000;
    auto track = Track(rate);
    const auto sine = Sine(rate, 300, rate);
    AddClip(*track, 0.0, { sine }, 1.25);
    auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
    factory->FailAllReads(true);
    std::vector<float> out(512);
    float* buffers[] = { out.data() };
    EXPECT_THROW(sequence->GetFloats(buffers, 0, out.size(), false), SimulatedStorageFailure);
    factory->FailAllReads(false);
    const auto clean = StretchingSequence::Create(*track, ClipsOf(*track));
    EXPECT_EQ(Read(*sequence, 0, 4096), Read(*clean, 0, 4096));
}

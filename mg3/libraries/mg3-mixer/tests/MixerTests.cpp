#include "Mix.h"

#include "AudioGraphBuffers.h"
#include "AudioGraphSink.h"
#include "AudioGraphTask.h"
#include "DownmixStage.h"
#include "EffectStage.h"
#include "IniSettings.h"
#include "MixerSource.h"
#include "MixerTestSupport.h"
#include "WideSampleSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace mixertest;

namespace {

using Channels = std::vector<std::vector<float>>;

MixerOptions::TimeWarp NoWarp()
{
    return MixerOptions::TimeWarp(static_cast<const BoundedEnvelope*>(nullptr));
}

struct Fixture
{
    testsupport::InstalledIniSettings settings;
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    std::vector<WaveTrack::Holder> tracks;

    void Add(const TrackSpec& shape) { tracks.push_back(MakeTrack(factory, shape, tracks.size())); }

    Mixer::Inputs Inputs(const std::vector<Mixer::Stages>& stages = {}) const
    {
        Mixer::Inputs inputs;
        for (size_t i = 0; i < tracks.size(); ++i)
            inputs.emplace_back(tracks[i], i < stages.size() ? stages[i] : Mixer::Stages {});
        return inputs;
    }
};

//! Every block of a non-interleaved float mixer until it answers 0 or has given frames
Channels Drain(Mixer& mixer, size_t frames, size_t block)
{
    Channels out(mixer.NumChannels());
    while (out.empty() || out[0].size() < frames) {
        const size_t n = mixer.Process(std::min(block, frames - (out.empty() ? 0 : out[0].size())));
        if (n == 0)
            break;
        for (unsigned c = 0; c < mixer.NumChannels(); ++c) {
            auto samples = reinterpret_cast<const float*>(mixer.GetBuffer(static_cast<int>(c)));
            out[c].insert(out[c].end(), samples, samples + n);
        }
    }
    return out;
}

double MaxDifference(const Channels& a, const Channels& b)
{
    double worst = 0;
    for (size_t c = 0; c < std::min(a.size(), b.size()); ++c)
        for (size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i)
            worst = std::max(worst, std::fabs(double(a[c][i]) - b[c][i]));
    return worst;
}

std::unique_ptr<Mixer> MakeMixer(const Fixture& f, unsigned numOut, double rate, double seconds, size_t block,
    GainMode mode = GainMode::PerChannel, const ChannelMapping* mapping = nullptr,
    std::vector<Mixer::Stages> stages = {}, std::optional<Mixer::Stages> master = {}, sampleFormat format = floatSample,
    const MixerOptions::TimeWarp& warp = NoWarp())
{
    return std::make_unique<Mixer>(f.Inputs(stages), std::move(master), true, warp, numOut, 0.0, seconds, rate, block,
        false, format, true, mapping, mode);
}

TEST(Mixer, MatchesTheReferenceMixOverRatesChannelMapsAndBufferSizes)
{
    struct Case
    {
        const char* name;
        std::vector<TrackSpec> tracks;
        unsigned numOut;
        double rate;
        size_t block;
        GainMode mode;
        double tolerance;
    };
    const std::vector<std::pair<double, double>> ramp { { 0.0, 0.2 }, { 0.05, 1.0 }, { 0.08, 0.5 } };
    const Case cases[] = {
        { "mono to stereo, gain and pan", { { 1, 44100, 0, 4410, 0.5f, -0.5f } }, 2, 44100, 4096, GainMode::PerChannel,
            1e-6 },
        { "stereo to mono, downmixed", { { 2, 44100, 0, 4410, 0.8f } }, 1, 44100, 64, GainMode::Downmix, 1e-6 },
        { "stereo and a later shorter mono with an envelope", { { 2, 44100 }, { 1, 44100, 0.02, 1500, 1, 0, ramp } }, 2,
            44100, 1000, GainMode::PerChannel, 1e-6 },
        { "block of one sample", { { 1, 44100, 0, 300, 1, 0, ramp } }, 2, 44100, 1, GainMode::PerChannel, 1e-6 },
        { "stereo to four channels", { { 2, 44100 } }, 4, 44100, 4096, GainMode::PerChannel, 1e-6 },
        { "44.1 kHz to 48 kHz with an envelope, gains ignored", { { 2, 44100, 0, 4410, 0.5f, 0, ramp } }, 2, 48000, 512,
            GainMode::Ignore, 1e-4 },
        { "48 kHz to 44.1 kHz, downmixed to mono", { { 2, 48000, 0, 4800 }, { 1, 48000, 0.01, 2000, 0.7f } }, 1, 44100,
            333, GainMode::Downmix, 1e-4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (const auto& shape : c.tracks)
            f.Add(shape);
        // Beyond the tracks' ends, so the resamplers flush where the reference's do
        const size_t frames = static_cast<size_t>(0.12 * c.rate);
        auto mixer = MakeMixer(f, c.numOut, c.rate, (frames + 0.5) / c.rate, c.block, c.mode);
        const auto mix = Drain(*mixer, frames + 100, c.block);
        ASSERT_EQ(mix[0].size(), frames);
        EXPECT_FALSE(mixer->Failed());
        const auto reference = ReferenceMix(f.tracks, c.numOut, c.rate, frames, c.mode);
        EXPECT_LT(MaxDifference(mix, reference), c.tolerance);
        EXPECT_NEAR(mixer->CurrentTime(), frames / c.rate, 1e-9);
    }
}

TEST(Mixer, ChannelMappingIsUsedOnlyWhenItFits)
{
    Fixture f;
    f.Add({ 2, 44100, 0, 2000, 0.5f, 0.5f });
    ChannelMapping swap(2, 2);
    swap.Set(0, 0, false);
    swap.Set(0, 1, true);
    swap.Set(1, 1, false);
    swap.Set(1, 0, true);
    ChannelMapping toMono(2, 1);
    toMono.Set(1, 0, true);
    const ChannelMapping tooWide(3, 2);

    struct Case
    {
        const ChannelMapping* mapping;
        unsigned numOut;
        bool used;
    };
    for (const auto& c :
        { Case { &swap, 2, true }, Case { &toMono, 1, true }, Case { &tooWide, 2, false }, Case { &swap, 1, false } }) {
        auto mixer = MakeMixer(f, c.numOut, 44100, 2000.5 / 44100, 512, GainMode::Downmix, c.mapping);
        EXPECT_EQ(mixer->UsesChannelMapping(), c.used);
        const auto reference
            = ReferenceMix(f.tracks, c.numOut, 44100, 2000, GainMode::Downmix, c.used ? c.mapping : nullptr);
        EXPECT_LT(MaxDifference(Drain(*mixer, 2000, 512), reference), 1e-6);
    }
}

TEST(Mixer, ChannelMappingRowsAndCounts)
{
    ChannelMapping mapping(3, 2);
    EXPECT_EQ(mapping.GetNumOutputChannels(), 2u);
    const std::vector<std::vector<bool>> rows { { true, false }, { false, true }, { false, false } };
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 2; ++j)
            EXPECT_EQ(mapping.Get(i, j), rows[i][j]) << i << j;
    EXPECT_FALSE(mapping.SetNumChannels(3));
    EXPECT_EQ(mapping.GetNumOutputChannels(), 2u);

    // Shrinking clears the dropped flags, so growing back does not revive them
    ChannelMapping wide(2, 4);
    ASSERT_TRUE(wide.SetNumChannels(1));
    ASSERT_TRUE(wide.SetNumChannels(2));
    EXPECT_FALSE(wide.Get(1, 1));

    const ChannelMapping selected(mapping, { false, true, true });
    EXPECT_EQ(selected.GetNumInputChannels(), 2u);
    EXPECT_TRUE(selected.Get(0, 1));
    EXPECT_FALSE(selected.Get(1, 0));
    EXPECT_FALSE(selected.Get(7, 0));
}

TEST(Mixer, DitherIsAskedForOnlyWhereTheConversionLosesInformation)
{
    struct Case
    {
        const char* name;
        TrackSpec track;
        sampleFormat trackFormat;
        unsigned numOut;
        double rate;
        GainMode mode;
        sampleFormat outFormat;
        bool needsDither;
        sampleFormat effective;
    };
    const Case cases[] = {
        { "plain copy keeps the sequences' widest format", { 1 }, int16Sample, 1, 44100, GainMode::PerChannel,
            floatSample, false, int16Sample },
        { "stereo downmixed to mono", { 2 }, int16Sample, 1, 44100, GainMode::Downmix, int16Sample, true, int16Sample },
        { "stereo to mono, gains ignored", { 2 }, int16Sample, 1, 44100, GainMode::Ignore, int16Sample, false,
            int16Sample },
        { "a gain", { 1, 44100, 0, 4410, 0.5f }, int16Sample, 1, 44100, GainMode::PerChannel, int24Sample, true,
            int24Sample },
        { "a gain, ignored", { 1, 44100, 0, 4410, 0.5f }, int16Sample, 1, 44100, GainMode::Ignore, int24Sample, false,
            int16Sample },
        { "an envelope", { 1, 44100, 0, 4410, 1, 0, { { 0, 0.5 } } }, int16Sample, 1, 44100, GainMode::Ignore,
            int16Sample, true, int16Sample },
        { "another rate", { 1 }, int16Sample, 1, 48000, GainMode::Ignore, floatSample, true, floatSample },
        { "narrower output than the sequence", { 1 }, floatSample, 1, 44100, GainMode::Ignore, int16Sample, true,
            int16Sample },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::InstalledIniSettings settings;
        auto factory = MemorySampleBlockFactory::Make();
        auto track = MakeTrack(factory, c.track, 0, c.trackFormat);
        Mixer::Inputs inputs;
        inputs.emplace_back(track);
        Mixer mixer(std::move(inputs), {}, true, NoWarp(), c.numOut, 0, 0.1, c.rate, 512, false, c.outFormat, true,
            nullptr, c.mode);
        EXPECT_EQ(track->GetWidestFormat(), c.trackFormat);
        EXPECT_EQ(mixer.NeedsDither(), c.needsDither);
        EXPECT_EQ(mixer.EffectiveFormat(), c.effective);
    }
}

TEST(Mixer, InterleavedOutputHoldsTheMixInChannelOrder)
{
    Fixture f;
    f.Add({ 2, 44100, 0, 1000 });
    Mixer mixer(f.Inputs(), {}, true, NoWarp(), 2, 0, 1000.5 / 44100, 44100, 256, true, floatSample, true, nullptr,
        GainMode::Ignore);
    const auto reference = ReferenceMix(f.tracks, 2, 44100, 1000, GainMode::Ignore);
    size_t done = 0;
    while (const size_t n = mixer.Process(256)) {
        auto samples = reinterpret_cast<const float*>(mixer.GetBuffer());
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < 2; ++c)
                ASSERT_EQ(samples[2 * i + c], reference[c][done + i]) << done + i;
        done += n;
    }
    EXPECT_EQ(done, 1000u);
}

TEST(Mixer, TimeStaysWithinTheBoundsBothWays)
{
    Fixture f;
    f.Add({ 1, 1000, 0, 1000, 1, 0, { { 0.2, 0.5 }, { 0.8, 1 } } });
    auto forward = MakeMixer(f, 1, 1000, 0.6, 128);
    forward->Reposition(0.2);
    const auto ahead = Drain(*forward, 1000, 128);
    ASSERT_EQ(ahead[0].size(), 400u);
    EXPECT_DOUBLE_EQ(forward->CurrentTime(), 0.6);

    // Backward from 0.6 to 0.2 gives the same samples in reverse order
    Mixer backward(f.Inputs(), {}, true, NoWarp(), 1, 0.6, 0.2, 1000, 128, false, floatSample);
    auto behind = Drain(backward, 1000, 128);
    ASSERT_EQ(behind[0].size(), 400u);
    std::reverse(behind[0].begin(), behind[0].end());
    EXPECT_LT(MaxDifference(behind, ahead), 1e-6);
    EXPECT_DOUBLE_EQ(backward.CurrentTime(), 0.2);

    // Past the stop time there is nothing more, and that is the end, not a failure
    forward->Reposition(5.0);
    EXPECT_DOUBLE_EQ(forward->CurrentTime(), 0.6);
    EXPECT_EQ(forward->Process(128), 0u);
    EXPECT_FALSE(forward->Failed());

    forward->SetTimesAndSpeed(0.1, 0.3, -2.0);
    EXPECT_DOUBLE_EQ(forward->CurrentTime(), 0.1);
    EXPECT_EQ(Drain(*forward, 1000, 128)[0].size(), 200u);

    // Past the sequence's end the mix goes on in silence up to the stop time
    auto past = MakeMixer(f, 1, 1000, 1.5, 256);
    past->Reposition(0.9);
    const auto tail = Drain(*past, 1000, 256);
    ASSERT_EQ(tail[0].size(), 600u);
    EXPECT_NE(tail[0][99], 0.0f);
    EXPECT_EQ(*std::max_element(tail[0].begin() + 100, tail[0].end()), 0.0f);
}

TEST(Mixer, KeyboardScrubbingSwapsTheBoundsOnAChangeOfDirection)
{
    Fixture f;
    f.Add({ 1, 1000, 0, 1000 });
    auto mixer = MakeMixer(f, 1, 1000, 1.0, 64);
    mixer->SetSpeedForKeyboardScrubbing(-1.5, 0.5);
    EXPECT_DOUBLE_EQ(mixer->CurrentTime(), 0.5);
    ASSERT_EQ(mixer->Process(64), 64u);
    EXPECT_DOUBLE_EQ(mixer->CurrentTime(), 0.5 - 0.064);
    mixer->SetSpeedForKeyboardScrubbing(-2, 0.9);
    EXPECT_DOUBLE_EQ(mixer->CurrentTime(), 0.5 - 0.064);
    mixer->SetSpeedForKeyboardScrubbing(1, 0.25);
    EXPECT_DOUBLE_EQ(mixer->CurrentTime(), 0.25);
    ASSERT_EQ(mixer->Process(64), 64u);
    EXPECT_DOUBLE_EQ(mixer->CurrentTime(), 0.25 + 0.064);
}

TEST(Mixer, SpeedZeroAndOddInputsGiveSilenceNotACrash)
{
    Fixture f;
    f.Add({ 2, 44100, 0, 4410 });
    // A speed range with a stopped start: the resampling path gets nothing to move
    auto stopped = MakeMixer(f, 2, 44100, 0.05, 512, GainMode::PerChannel, nullptr, {}, {}, floatSample,
        MixerOptions::TimeWarp(0.5, 2.0, 0.0));
    const auto silent = Drain(*stopped, 1000, 512);
    ASSERT_EQ(silent[0].size(), 1000u);
    EXPECT_EQ(*std::max_element(silent[1].begin(), silent[1].end()), 0.0f);

    // No sequence and no output channel, or a buffer of zero samples, still answer
    Mixer::Inputs none;
    none.emplace_back(nullptr);
    Mixer empty(std::move(none), {}, true, NoWarp(), 0, 0, 1, 44100, 0, false, floatSample);
    EXPECT_EQ(empty.BufferSize(), 1u);
    EXPECT_EQ(empty.Process(100), 0u);
    EXPECT_FALSE(empty.Failed());
    EXPECT_EQ(empty.GetBuffer(3), nullptr);
}

TEST(Mixer, SpeedAndTimeWarpShortenThePlayedSound)
{
    Fixture f;
    f.Add({ 1, 44100, 0, 4410 });
    BoundedEnvelope doubled(false, 0.01, 10, 2.0);
    doubled.SetRangeLower(2);
    doubled.SetRangeUpper(2);
    // From speed 1 to speed 2 over the track: it plays for 0.1 s x ln 2
    BoundedEnvelope rising(false, 0.01, 10, 1.0);
    rising.SetTrackLen(1);
    rising.InsertOrReplace(0, 1);
    rising.InsertOrReplace(0.1, 2);
    rising.SetRangeLower(0.5);
    rising.SetRangeUpper(4);

    struct Case
    {
        const char* name;
        MixerOptions::TimeWarp warp;
        size_t audible;
        //! The resampler's own delay lags a changing ratio behind the envelope a little
        double tolerance;
        bool fixedRatio;
    };
    const Case cases[] = {
        { "a fixed speed of 2", MixerOptions::TimeWarp(2.0, 2.0, 2.0), 2205, 0.01, true },
        { "an envelope at 2", MixerOptions::TimeWarp(&doubled), 2205, 0.01, true },
        { "an envelope rising from 1 to 2", MixerOptions::TimeWarp(&rising), 3057, 0.1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(f.Inputs(), {}, true, c.warp, 1, 0, std::numeric_limits<double>::max(), 44100, 512, false,
            floatSample, true, nullptr, GainMode::Ignore);
        const auto mix = Drain(mixer, 5000, 512);
        ASSERT_EQ(mix[0].size(), 5000u);
        size_t audible = 0;
        for (size_t i = 0; i < mix[0].size(); ++i)
            if (std::fabs(mix[0][i]) > 1e-3)
                audible = i + 1;
        EXPECT_NEAR(double(audible), double(c.audible), c.audible * c.tolerance);
        if (c.fixedRatio) {
            const auto reference = ResampledWhole(Enveloped(*f.tracks[0], 0, 4410), 0.5);
            EXPECT_LT(MaxDifference(mix, { reference }), 1e-5);
        }
    }
}

TEST(Mixer, ASkippingSeekStartsTheResamplersAfresh)
{
    Fixture f;
    f.Add({ 1, 44100, 0, 44100 });
    auto fresh = MakeMixer(f, 1, 48000, 1.0, 512);
    fresh->Reposition(0.5, true);
    const auto expected = Drain(*fresh, 2048, 512);
    for (const bool skipping : { true, false }) {
        auto seeking = MakeMixer(f, 1, 48000, 1.0, 512);
        Drain(*seeking, 4096, 512);
        seeking->Reposition(0.5, skipping);
        const double difference = MaxDifference(Drain(*seeking, 2048, 512), expected);
        if (skipping)
            EXPECT_EQ(difference, 0.0);
        else
            EXPECT_GT(difference, 1e-3) << "the resamplers' history carries over";
    }
}

TEST(DownmixStage, AShorterUpstreamAddsOnlyWhatItGave)
{
    Fixture f;
    f.Add({ 1, 1000, 0, 1000 });
    f.Add({ 1, 1000, 0, 1000 });
    WideSampleSource shorter(*f.tracks[0], 1, 0, 300, {});
    WideSampleSource longer(*f.tracks[1], 1, 0, 1000, {});
    std::vector<std::unique_ptr<DownmixSource>> sources;
    sources.push_back(std::make_unique<SequenceDownmixSource>(shorter, *f.tracks[0], nullptr));
    sources.push_back(std::make_unique<SequenceDownmixSource>(longer, *f.tracks[1], nullptr));
    DownmixStage stage(std::move(sources), 1, 512, GainMode::Ignore);
    AudioGraph::Buffers out(1, 512, 1);
    ASSERT_EQ(stage.Produce(out, 512), std::optional<size_t>(512));
    const auto a = Enveloped(*f.tracks[0], 0, 512);
    const auto b = Enveloped(*f.tracks[1], 0, 512);
    const float* mix = out.GetReadPosition(0);
    for (size_t i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ(mix[i], (i < 300 ? a[i] : 0.0f) + b[i]) << i;
    EXPECT_EQ(stage.RemainingSamples(), 1000 - 512);
}

TEST(Mixer, ReadErrorsPropagateOrBecomeSilence)
{
    testsupport::InstalledIniSettings settings;
    const auto factory = FailingSampleBlockFactory::Make();
    const auto track = MakeTrack(factory, { 2, 44100, 0, 4410 }, 0);
    for (const double rate : { 44100.0, 48000.0 }) {
        for (const bool mayThrow : { true, false }) {
            SCOPED_TRACE(std::to_string(rate) + (mayThrow ? " throwing" : " silent"));
            Mixer::Inputs inputs;
            inputs.emplace_back(track);
            Mixer mixer(std::move(inputs), {}, mayThrow, NoWarp(), 2, 0, 0.05, rate, 512, false, floatSample);
            factory->FailAllReads(true);
            if (mayThrow)
                EXPECT_THROW(mixer.Process(512), SimulatedStorageFailure);
            else {
                ASSERT_EQ(mixer.Process(512), 512u);
                const auto left = reinterpret_cast<const float*>(mixer.GetBuffer(0));
                EXPECT_EQ(*std::max_element(left, left + 512), 0.0f);
            }
            factory->FailAllReads(false);
        }
    }
}

TEST(MixerSource, BlockSizeIsBoundedByItsEnvelopeBuffer)
{
    Fixture f;
    f.Add({ 1 });
    auto times = std::make_shared<MixerOptions::TimesAndSpeed>(MixerOptions::TimesAndSpeed { 0, 1, 1, 0 });
    const MixerSource large(f.tracks[0], 100000, 44100, NoWarp(), true, true, times);
    EXPECT_TRUE(large.CanUseBlockSize(100000));
    EXPECT_FALSE(large.CanUseBlockSize(100001));
    const MixerSource small(f.tracks[0], 4096, 44100, NoWarp(), true, true, times);
    EXPECT_TRUE(small.CanUseBlockSize(65536));
    EXPECT_FALSE(small.CanUseBlockSize(65537));
    EXPECT_FALSE(small.VariableRates());
    const MixerSource ranged(f.tracks[0], 4096, 44100, MixerOptions::TimeWarp(2.0, 0.5), true, true, times);
    EXPECT_TRUE(ranged.VariableRates());
}

// Effect stages

TEST(MixerEffects, StagesNegotiateTheBlockSizeAndLineUpWithTheirInput)
{
    struct Case
    {
        const char* name;
        size_t channels;
        unsigned effectChannels;
        sampleCount latency;
        size_t maxBlock;
        size_t instances;
    };
    const Case cases[] = {
        { "mono effect on a stereo track runs twice", 2, 1, 0, 0, 2 },
        { "stereo effect on a stereo track runs once", 2, 2, 0, 0, 1 },
        { "latency is dropped and flushed", 1, 1, 100, 0, 1 },
        { "latency longer than a block", 2, 1, 700, 512, 2 },
        { "small blocks", 1, 1, 0, 100, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Add({ c.channels, 44100, 0, 3000 });
        EffectFactory effect({ c.effectChannels, 2.0f, c.latency, c.maxBlock });
        Mixer::Stages stages { Stage(effect.Get()) };
        auto mixer = MakeMixer(f, 2, 44100, 3000.5 / 44100, 4096, GainMode::Ignore, nullptr, { stages });
        EXPECT_EQ(mixer->BufferSize(), c.maxBlock ? c.maxBlock : 4096);
        const auto mix = Drain(*mixer, 5000, 4096);
        EXPECT_FALSE(mixer->Failed());
        ASSERT_EQ(mix[0].size(), 3000u);
        auto reference = ReferenceMix(f.tracks, 2, 44100, 3000, GainMode::Ignore);
        for (auto& channel : reference)
            for (auto& x : channel)
                x *= 2;
        EXPECT_LT(MaxDifference(mix, reference), 1e-6);
        // The first instance was made while negotiating, then handed to the stage
        ASSERT_EQ(effect.made.size(), c.instances);
        const std::vector<ChannelName> stereo { ChannelNameFrontLeft, ChannelNameFrontRight };
        const std::vector<ChannelName> mono { ChannelNameMono };
        for (const auto& instance : effect.made)
            EXPECT_EQ(instance->channelNames, c.channels == 1 ? mono : stereo);
        mixer.reset();
        for (const auto& instance : effect.made)
            EXPECT_EQ(instance->finalized, 1);
    }
}

TEST(MixerEffects, MasterEffectsApplyToTheMix)
{
    Fixture f;
    f.Add({ 2, 44100, 0, 2000 });
    f.Add({ 1, 44100, 0, 2000, 0.5f });
    EffectFactory master({ 2, 0.25f });
    auto mixer = MakeMixer(
        f, 2, 44100, 2000.5 / 44100, 512, GainMode::Ignore, nullptr, {}, Mixer::Stages { Stage(master.Get()) });
    auto reference = ReferenceMix(f.tracks, 2, 44100, 2000, GainMode::PerChannel);
    for (auto& channel : reference)
        for (auto& x : channel)
            x *= 0.25f;
    EXPECT_LT(MaxDifference(Drain(*mixer, 2000, 512), reference), 1e-6);
}

TEST(MixerEffects, AFailingStageIsToldApartFromTheEnd)
{
    struct Case
    {
        const char* name;
        ScalingEffect::Options options;
        bool differentLatencies;
        bool failed;
        size_t before;
    };
    const Case cases[] = {
        { "short count from the third block", { 1, 1, 0, 0, 3 }, false, true, 2 * 256 },
        { "exception while processing", { 1, 1, 0, 0, 0, false, true }, false, true, 0 },
        { "instances disagree on latency", { 1, 1, 0 }, true, true, 0 },
        { "instance refuses to start: left out", { 1, 3, 0, 0, 0, true }, false, false, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Add({ 2, 44100, 0, 2000 });
        EffectFactory effect(c.options);
        int made = 0;
        Mixer::Stages stages { Stage([&]() -> std::shared_ptr<EffectInstance> {
            auto options = c.options;
            if (c.differentLatencies)
                options.latency = 10 * made++;
            effect.made.push_back(std::make_shared<ScalingEffect>(options));
            return effect.made.back();
        }) };
        auto mixer = MakeMixer(f, 2, 44100, 2000.5 / 44100, 256, GainMode::Ignore, nullptr, { stages });
        const auto mix = Drain(*mixer, 2000, 256);
        EXPECT_EQ(mix[0].size(), c.before);
        EXPECT_EQ(mixer->Failed(), c.failed);
        if (!c.failed) {
            EXPECT_LT(MaxDifference(mix, ReferenceMix(f.tracks, 2, 44100, 2000, GainMode::Ignore)), 1e-6);
        }
    }
}

TEST(MixerEffects, AGeneratorDeliversItsLengthInBlocks)
{
    Fixture f;
    f.Add({ 1, 44100, 0, 0 });
    WideSampleSource nothing(*f.tracks[0], 1, 0, 0, {});
    AudioGraph::Buffers in(3, 512, 1);
    AudioGraph::Buffers out(1, 512, 1);
    EffectSettings settings;
    EffectFactory generator({ 1, 1.0f });
    auto stage = EffectStage::Create(0, 1, nothing, in, generator.Get(), settings, 44100, sampleCount(1000));
    ASSERT_TRUE(stage);
    std::vector<size_t> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(stage->Produce(out, 512).value_or(99));
        stage->DoneWithBlock();
    }
    EXPECT_EQ(blocks, (std::vector<size_t> { 512, 488, 0 }));

    // A factory that makes nothing leaves no stage
    EXPECT_FALSE(EffectStage::Create(-1, 2, nothing, in, [] { return nullptr; }, settings, 44100, {}));
}

// Reading a sequence as it is

class CollectingSink final : public AudioGraph::Sink
{
public:
    bool CanUseBuffers(const AudioGraph::Buffers&) const override { return true; }
    bool AcceptBlock(AudioGraph::Buffers& data, size_t n) override
    {
        for (unsigned c = 0; c < 2; ++c) {
            const float* p = data.GetReadPosition(c);
            samples[c].insert(samples[c].end(), p, p + n);
        }
        return true;
    }
    bool MakeRoom(AudioGraph::Buffers& data) override
    {
        data.Rewind();
        return true;
    }
    Channels samples { {}, {} };
};

TEST(WideSampleSource, ReadsTheSequenceAsItIsAndStopsWhenThePollSaysSo)
{
    Fixture f;
    f.Add({ 2, 1000, 0, 1000 });
    const auto& track = *f.tracks[0];
    AudioGraph::Buffers buffers(2, 128, 1);
    CollectingSink sink;
    WideSampleSource whole(track, 2, 100, 700, {});
    ASSERT_TRUE(AudioGraph::Task(whole, buffers, sink).Run());
    for (size_t c = 0; c < 2; ++c) {
        std::vector<float> expected(700);
        float* p[] = { expected.data() };
        track.GetFloats(c, 1, p, 100, 700);
        EXPECT_EQ(sink.samples[c], expected);
    }

    std::vector<long long> polled;
    WideSampleSource stopping(track, 2, 0, 1000, [&](sampleCount pos) {
        polled.push_back(pos.as_long_long());
        return polled.size() < 2;
    });
    EXPECT_FALSE(AudioGraph::Task(stopping, buffers, sink).Run());
    EXPECT_EQ(polled, (std::vector<long long> { 128, 256 }));
}

} // namespace

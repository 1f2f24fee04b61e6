#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "audio/audioconfiguration.h"

using namespace mg::audio;
namespace Delta = mg::audio::AudioConfigurationDelta;

namespace {
AudioConfigurationChange change(const std::function<void(AudioConfigurationChange&)>& fill)
{
    AudioConfigurationChange c;
    fill(c);
    return c;
}
} // namespace

TEST(AudioConfiguration, AStreamStopsForRoutingAnywhereAndForItsOwnWindowsCaptureSettings)
{
    struct Case
    {
        uint32_t delta;
        std::optional<AudioStreamKind> kind; // none: no stream
        bool sameWindow;
        uint64_t newRate;
        bool stops;
    };
    using K = AudioStreamKind;
    const std::vector<Case> cases = {
        { Delta::OutputDevice, std::nullopt, true, 0, false },
        { Delta::AudioApi, K::Playback, false, 0, true },
        { Delta::InputDevice, K::Monitoring, false, 0, true },
        { Delta::BufferLength, K::Recording, false, 0, true },
        { Delta::AsioUseDeviceSampleRate, K::Playback, false, 0, true },
        { Delta::LatencyCompensation, K::Playback, true, 0, false },
        { Delta::LatencyCompensation, K::Recording, true, 0, true },
        { Delta::LatencyCompensation, K::Recording, false, 0, false },
        { Delta::AutomaticCompensation, K::Recording, true, 0, true },
        { Delta::AutomaticCompensation, K::Monitoring, true, 0, false },
        { Delta::InputChannels, K::Monitoring, true, 0, true },
        { Delta::InputChannels, K::Monitoring, false, 0, false },
        { Delta::InputChannels, K::Playback, true, 0, false },
        { Delta::DefaultSampleRate, K::Recording, true, 44100, true },
        { Delta::DefaultSampleRate, K::Recording, true, 48000, false }, // the stream's own rate
        { Delta::DefaultSampleRate, K::Monitoring, true, 44100, true },
        { Delta::DefaultSampleRate, K::Playback, true, 44100, false },
        { Delta::DefaultSampleFormat, K::Recording, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " kind " << (c.kind ? int(*c.kind) : -1)
                                        << (c.sameWindow ? " same" : " other") << " window");
        std::optional<AudioStreamDescriptor> stream;
        if (c.kind) {
            stream = AudioStreamDescriptor { *c.kind, nullptr, 48000 };
        }
        EXPECT_EQ(streamMustStop(c.delta, c.newRate, stream, c.sameWindow), c.stops);
    }
}

TEST(AudioConfiguration, AChangeIsMergedClampedOrRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    AudioDeviceOffer offer;
    offer.audioApis = { "ALSA", "JACK" };
    offer.inputChannels
        = [](const std::string& api, const std::optional<std::string>&) { return api == "ALSA" ? 2 : 0; };
    offer.sampleFormats = { "16-bit", "24-bit", "32-bit float" };
    AudioConfiguration base;
    base.audioApi = "ALSA";
    base.bufferLength = 50;
    base.defaultSampleRate = 44100;

    struct Case
    {
        const char* name;
        AudioConfigurationChange change;
        bool valid;
        std::function<bool(const AudioConfiguration&)> check;
    };
    const std::vector<Case> cases = {
        { "unknown API", change([&](AudioConfigurationChange& c) { c.audioApi = "OSS"; }), false, {} },
        { "rate 0", change([&](AudioConfigurationChange& c) { c.defaultSampleRate = 0; }), false, {} },
        { "rate 2^32", change([&](AudioConfigurationChange& c) { c.defaultSampleRate = 4294967296ull; }), false, {} },
        { "rate 2^31-1", change([&](AudioConfigurationChange& c) { c.defaultSampleRate = 2147483647ull; }), true,
            [](const AudioConfiguration& c) { return c.defaultSampleRate == 2147483647ull; } },
        { "unknown format", change([&](AudioConfigurationChange& c) { c.defaultSampleFormat = "8-bit"; }), false, {} },
        { "endless buffer", change([&](AudioConfigurationChange& c) { c.bufferLength = inf; }), false, {} },
        { "NaN compensation", change([&](AudioConfigurationChange& c) { c.latencyCompensation = nan; }), false, {} },
        { "endless compensation", change([&](AudioConfigurationChange& c) { c.latencyCompensation = -inf; }), false,
            {} },
        { "negative buffer is the default", change([&](AudioConfigurationChange& c) { c.bufferLength = -5; }), true,
            [](const AudioConfiguration& c) { return c.bufferLength == 100; } },
        { "NaN buffer is the default", change([&](AudioConfigurationChange& c) { c.bufferLength = nan; }), true,
            [](const AudioConfiguration& c) { return c.bufferLength == 100; } },
        { "zero buffer", change([&](AudioConfigurationChange& c) { c.bufferLength = 0; }), true,
            [](const AudioConfiguration& c) { return c.bufferLength == 0; } },
        { "8 channels of 2", change([&](AudioConfigurationChange& c) { c.inputChannels = 8; }), true,
            [](const AudioConfiguration& c) { return c.inputChannels == 2; } },
        { "-1 channels", change([&](AudioConfigurationChange& c) { c.inputChannels = -1; }), true,
            [](const AudioConfiguration& c) { return c.inputChannels == 1; } },
        { "an API without inputs", change([&](AudioConfigurationChange& c) {
             c.audioApi = "JACK";
             c.inputChannels = 2;
         }),
            true, [](const AudioConfiguration& c) { return c.audioApi == "JACK" && c.inputChannels == 0; } },
        { "default output device",
            change([&](AudioConfigurationChange& c) { c.outputDevice = std::optional<std::string>(); }), true,
            [](const AudioConfiguration& c) { return !c.outputDevice; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = mergeConfiguration(base, c.change, offer);
        ASSERT_EQ(merged.has_value(), c.valid);
        if (merged) {
            EXPECT_TRUE(c.check(*merged));
        }
    }
}

TEST(AudioConfiguration, DeltaNamesTheFieldsThatDifferAndFuzzyEqualityHoldsForDoubles)
{
    AudioConfiguration a;
    AudioConfiguration b = a;
    EXPECT_EQ(configurationDelta(a, b), 0u);
    b.outputDevice = "hw:1";
    b.bufferLength = 1e-12;
    b.latencyCompensation = a.latencyCompensation;
    EXPECT_EQ(configurationDelta(a, b), uint32_t(Delta::OutputDevice | Delta::BufferLength));
    EXPECT_TRUE(fuzzyEqual(0, 0));
    EXPECT_TRUE(fuzzyEqual(100, 100 + 1e-8));
    EXPECT_FALSE(fuzzyEqual(std::nan(""), std::nan("")));
}

TEST(AudioConfiguration, AStoredRateNoStreamCouldRunAtReadsAsTheDefault)
{
    for (int64_t stored : { int64_t(0), int64_t(-44100), int64_t(2147483648) }) {
        EXPECT_EQ(storedDefaultSampleRate(stored, 44100), 44100u) << stored;
    }
    EXPECT_EQ(storedDefaultSampleRate(96000, 44100), 96000u);
    EXPECT_EQ(storedDefaultSampleRate(2147483647, 44100), 2147483647u);
}

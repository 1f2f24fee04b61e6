#include "AllocationCounter.h"
#include "IniSettings.h"
#include "Mix.h"
#include "MixerTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mixertest;

namespace {

// What the audio thread does with a playback mixer: blocks from an open-ended mix, with a seek
// between them. After the first block (which lets the resampler library set itself up) nothing
// may reach the heap.
TEST(MixerRealtime, ProcessAndRepositionAllocateNothingAfterTheFirstBlock)
{
    struct Case
    {
        const char* name;
        double outRate;
        bool effects;
    };
    for (const auto& c : { Case { "same rate", 44100, false }, Case { "resampled", 48000, false },
             Case { "with track and master effects", 44100, true } }) {
        SCOPED_TRACE(c.name);
        testsupport::InstalledIniSettings settings;
        auto factory = MemorySampleBlockFactory::Make();
        Mixer::Inputs inputs;
        EffectFactory trackEffect({ 1, 0.5f, 64 });
        EffectFactory masterEffect({ 2, 2.0f });
        for (size_t i = 0; i < 3; ++i) {
            Mixer::Stages stages;
            if (c.effects)
                stages.push_back(Stage(trackEffect.Get()));
            inputs.emplace_back(
                MakeTrack(factory, { 1 + i % 2, 44100, 0, 44100, 0.5f, 0, { { 0.5, 0.3 } } }, i), std::move(stages));
        }
        std::optional<Mixer::Stages> master;
        if (c.effects)
            master = Mixer::Stages { Stage(masterEffect.Get()) };
        Mixer mixer(std::move(inputs), std::move(master), false,
            MixerOptions::TimeWarp(static_cast<const BoundedEnvelope*>(nullptr)), 2, 0,
            std::numeric_limits<double>::max(), c.outRate, 1024, false, floatSample, false, nullptr, GainMode::Ignore);
        ASSERT_EQ(mixer.Process(1024), 1024u);

        testsupport::AllocationCounter counter;
        for (int block = 0; block < 60; ++block) {
            if (block == 30)
                mixer.Reposition(0.25, false);
            ASSERT_EQ(mixer.Process(1024), 1024u);
        }
        EXPECT_EQ(counter.Count(), 0);
    }
}

} // namespace

// The main thread retunes a playing clip while another thread reads the stretching sequence.

#include "StretchTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(StretchingSequenceConcurrency, PitchAndPresetChangesWhileAnotherThreadReads)
{
    constexpr int rate = 8000;
    auto factory = MemorySampleBlockFactory::Make();
    auto track = WaveTrack::Create(factory, floatSample, rate);
    track->CreateRight();
    auto clip = AddClip(*track, 0.0, { Sine(20 * rate, 440, rate), Sine(20 * rate, 660, rate) }, 1.25, 100);
    auto sequence = StretchingSequence::Create(*track, ClipsOf(*track));
    // The first read builds the segments (and subscribes) before the changes start
    std::vector<float> left(256), right(256);
    float* buffers[] = { left.data(), right.data() };
    ASSERT_TRUE(sequence->GetFloats(buffers, 0, 256, false));

    std::atomic<bool> done = false;
    std::atomic<size_t> blocks = 0;
    std::thread reader([&] {
        for (long long start = 256; start < 20 * rate && !done; start += 256) {
            sequence->GetFloats(buffers, start, 256, false);
            ++blocks;
        }
        done = true;
    });
    for (int i = 0; !done; ++i) {
        clip->SetCentShift((i % 25) * 40 - 500);
        clip->SetPitchAndSpeedPreset(
            i % 7 == 0 ? PitchAndSpeedPreset::OptimizeForVoice : PitchAndSpeedPreset::Default);
        if (blocks > 200)
            done = true;
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_GT(blocks.load(), 0u);
}

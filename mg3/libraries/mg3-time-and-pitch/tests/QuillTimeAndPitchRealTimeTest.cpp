// The stretcher's audio-thread calls, counted with the global allocator replaced.
#include "AllocationCounter.h"
#include "QuillTimeAndPitch.h"

#include "VectorSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr int Rate = 44100;

std::vector<float> Tone(size_t n, double frequency)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = float(0.4 * std::sin(2 * M_PI * frequency * double(i) / Rate));
    }
    return v;
}
} // namespace

TEST(QuillTimeAndPitchOnTheAudioThread, ProducingAndRetuningABuiltCoreAllocateNothing)
{
    struct Case
    {
        double stretch, pitch;
        bool formants;
    };
    const Case cases[] = { { 1.5, 1, false }, { 1, 1.3, true }, { 0.7, 0.8, false }, { 2.5, 1.2, true } };
    // Block sizes a device or a renderer asks for, below, at and above the stretcher's own block.
    const size_t blocks[] = { 1, 64, 441, 1024, 3000, 4096 };
    for (size_t channels : { 1u, 2u }) {
        for (const Case& c : cases) {
            VectorSource source(std::vector<std::vector<float>>(channels, Tone(200000, 330)));
            QuillTimeAndPitch stretcher(Rate, channels, source, { c.stretch, c.pitch, c.formants });
            ASSERT_TRUE(stretcher.HasCore());
            std::vector<std::vector<float>> out(channels, std::vector<float>(4096));
            float* pointers[2] = { out[0].data(), channels > 1 ? out[1].data() : nullptr };

            const testsupport::AllocationCounter counter;
            int cents = 0;
            for (int round = 0; round < 6; ++round) {
                for (size_t block : blocks) {
                    stretcher.ProduceSamples(pointers, block);
                }
                cents = cents == 0 ? 300 : -cents - 100;
                stretcher.SetPitchCents(cents);
            }
            EXPECT_EQ(counter.Count(), 0) << channels << " channels, stretch " << c.stretch << ", pitch " << c.pitch
                                          << (c.formants ? ", formants kept" : "");
            EXPECT_GT(source.position, 20000u) << "the core consumed the source";
        }
    }
}

// The calls that build a core are the ones the audio thread must not make; they do allocate, which also
// shows that the counter sees the stretcher's allocations.
TEST(QuillTimeAndPitchOnTheAudioThread, BuildingACoreAllocates)
{
    VectorSource source({ Tone(100000, 440) });
    QuillTimeAndPitch stretcher(Rate, 1, source, { 1, 1, false });
    ASSERT_FALSE(stretcher.HasCore());
    const testsupport::AllocationCounter first;
    stretcher.SetPitchCents(700);
    EXPECT_GT(first.Count(), 0);
    EXPECT_TRUE(stretcher.HasCore());

    const testsupport::AllocationCounter second;
    stretcher.SetFormantPreservation(true);
    EXPECT_GT(second.Count(), 0);
}

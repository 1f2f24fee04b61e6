// Recording beside drawing and saving: an "audio" thread drains recorded samples into a clip
// through AppendToChannels whenever it gets the append mutex without waiting; the main thread
// draws through the wave data cache (append buffer included) and writes the document while
// holding the mutex. Nothing may be lost, doubled or raced on.
#include "ClipTestSupport.h"
#include "TestChecks.h"

#include "WaveDataCache.h"
#include "XMLWriter.h"
#include "ZoomInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// What the waveform painter does: the recording thread only raises a flag
class ChangeFlag final : public WaveClipListener
{
public:
    std::unique_ptr<WaveClipListener> Clone() const override { return std::make_unique<ChangeFlag>(); }
    void MarkChanged() noexcept override { changed.store(true); }
    void Invalidate() override { }
    std::atomic<bool> changed { false };
};

const WaveClip::ListenerRegistration sFlag { [](WaveClip&) { return std::make_unique<ChangeFlag>(); } };
} // namespace

TEST(RecordingConcurrency, DrainingDrawingAndSavingShareTheAppendMutex)
{
    auto factory = MemorySampleBlockFactory::Make();
    auto clip = std::make_shared<WaveClip>(2, factory, floatSample, 44100);
    auto& flag = clip->Attachments::Get<ChangeFlag>(sFlag.Key());
    WaveDataCache cache(*clip, 1);

    constexpr size_t Chunk = 441, Chunks = 1500;
    const auto left = GridRamp(Chunk * Chunks, 1), right = GridRamp(Chunk * Chunks, 9000);
    std::atomic<bool> done { false };
    std::atomic<size_t> skipped { 0 };

    std::thread audio([&] {
        size_t drained = 0; // samples handed to the clip
        for (size_t produced = Chunk; produced <= Chunk * Chunks; produced += Chunk) {
            // Try without waiting; what could not go now stays for the next attempt
            if (Sequence::AppendMutex().try_lock()) {
                const constSamplePtr buffers[] = { AsSamples(left) + drained * 4, AsSamples(right) + drained * 4 };
                clip->AppendToChannels(0, 2, buffers, floatSample, produced - drained, 1, floatSample);
                drained = produced;
                Sequence::AppendMutex().unlock();
            } else
                ++skipped;
            std::this_thread::yield();
        }
        while (drained < Chunk * Chunks) {
            std::lock_guard lock(Sequence::AppendMutex());
            const constSamplePtr buffers[] = { AsSamples(left) + drained * 4, AsSamples(right) + drained * 4 };
            clip->AppendToChannels(0, 2, buffers, floatSample, Chunk * Chunks - drained, 1, floatSample);
            drained = Chunk * Chunks;
        }
        done = true;
    });

    const ZoomInfo zoom(0, 441); // 100 samples per column
    size_t draws = 0;
    while (!done || flag.changed) {
        std::lock_guard lock(Sequence::AppendMutex());
        if (flag.changed.exchange(false))
            cache.Invalidate();
        const double end = clip->GetPlayEndTime();
        auto range = cache.PerformLookup(zoom, 0, end);
        if (!range.empty() && range[0].AvailableColumns > 1) {
            // The first column, complete once a second one exists, holds the right channel's first samples
            const auto [lo, hi] = std::minmax_element(right.begin(), right.begin() + 100);
            EXPECT_EQ(range[0].Data[0].Min, *lo);
            EXPECT_EQ(range[0].Data[0].Max, *hi);
        }
        XMLStringWriter writer;
        clip->WriteXML(1, writer);
        ++draws;
    }
    audio.join();

    clip->Flush();
    EXPECT_EQ(Audible(*clip, 0), left);
    EXPECT_EQ(Audible(*clip, 1), right);
    EXPECT_GT(draws, 0u);
}

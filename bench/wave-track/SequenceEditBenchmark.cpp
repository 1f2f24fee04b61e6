// 1,000 random cuts, pastes and deletes on a three-hour stereo sequence: each edit should rewrite a
// few blocks whatever the length, in under 5 ms. Reported per edit (both channels): mean and worst
// time, and mean and worst count of blocks made.
#include "MemorySampleBlockFactory.h"

#include "Sequence.h"
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include <sys/resource.h>

namespace {
constexpr size_t Rate = 44100;

long MinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Fixture
{
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    std::vector<std::unique_ptr<Sequence>> channels;

    explicit Fixture(size_t hours)
    {
        // Forty distinct blocks of noise per channel, shared round and round to three hours: edges
        // read real samples while the memory stays small until edits make blocks of their own
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int c = 0; c < 2; ++c) {
            auto sequence = std::make_unique<Sequence>(factory, SampleFormats(floatSample, floatSample));
            const size_t blockLength = sequence->GetMaxBlockSize();
            std::vector<SampleBlockPtr> blocks;
            std::vector<float> samples(blockLength);
            for (int b = 0; b < 40; ++b) {
                for (auto& s : samples)
                    s = noise(random);
                blocks.push_back(
                    factory->Create(reinterpret_cast<constSamplePtr>(samples.data()), blockLength, floatSample));
            }
            const size_t total = hours * 3600 * Rate;
            for (size_t at = 0, b = 0; at + blockLength <= total; at += blockLength, ++b)
                sequence->AppendSharedBlock(blocks[b % blocks.size()]);
            channels.push_back(std::move(sequence));
        }
    }
};

void Edits(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fixture(size_t(state.range(0)));
        std::mt19937_64 random(11);
        auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
        std::vector<std::unique_ptr<Sequence>> clipboard(2);
        double totalMs = 0, worstMs = 0;
        size_t totalBlocks = 0, worstBlocks = 0;
        const long faultsBefore = MinorFaults();
        state.ResumeTiming();
        for (int edit = 0; edit < 1000; ++edit) {
            const long long n = fixture.channels[0]->GetNumSamples().as_long_long();
            const int kind = clipboard[0] ? int(pick(0, 2)) : 0;
            const long long start = pick(0, n - 1);
            const long long length = std::min(n - start, pick(1, 10 * Rate));
            const auto blocksBefore = fixture.factory->GetCounts().blocksMade;
            const auto began = std::chrono::steady_clock::now();
            for (size_t c = 0; c < 2; ++c) {
                auto& sequence = *fixture.channels[c];
                if (kind == 0) { // cut
                    clipboard[c] = sequence.Copy(fixture.factory, start, start + length);
                    sequence.Delete(start, length);
                } else if (kind == 1) // paste
                    sequence.Paste(start, clipboard[c].get());
                else
                    sequence.Delete(start, length);
            }
            const double ms
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            const size_t blocks = fixture.factory->GetCounts().blocksMade - blocksBefore;
            totalMs += ms;
            worstMs = std::max(worstMs, ms);
            totalBlocks += blocks;
            worstBlocks = std::max(worstBlocks, blocks);
        }
        state.PauseTiming();
        state.counters["ms_per_edit"] = totalMs / 1000;
        state.counters["worst_ms"] = worstMs;
        state.counters["blocks_per_edit"] = double(totalBlocks) / 1000;
        state.counters["worst_blocks"] = double(worstBlocks);
        // Fresh memory for new blocks: the three-hour fixture starts from shared blocks, so nearly
        // every edit there makes blocks in memory never used before
        state.counters["page_faults_per_edit"] = double(MinorFaults() - faultsBefore) / 1000;
        state.ResumeTiming();
    }
}

// The peer is the budget itself: an edit that takes exactly 5 ms.
void EditBudget5ms(benchmark::State& state)
{
    for (auto _ : state) {
    }
    state.counters["ms_per_edit"] = 5;
}

[[maybe_unused]] const bool compared
    = mgbench::Compare("sequence: random edit, 3 h stereo / 5 ms budget", "Edits/3", "EditBudget5ms", 1.0, "ms_per_edit")
    && mgbench::Compare("sequence: random edit, 1 h stereo / 5 ms budget", "Edits/1", "EditBudget5ms", 1.0, "ms_per_edit");
} // namespace

// Three hours as asked, and one hour beside it: the cost of an edit does not follow the length
BENCHMARK(Edits)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EditBudget5ms)->Iterations(1);

BENCHMARK_MAIN();

#include "AllocationCounter.h"
#include "Dither.h"
#include "SampleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
std::vector<float> Signal(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(0.3 * std::sin(i * 0.05) + (i % 97 == 0 ? NAN : 0.0));
    return v;
}

// Every kind of conversion that rendering and playback do, as blocks of one stream
std::vector<std::vector<std::int16_t>> ConvertBlocks(const std::vector<float>& input, DitherType type, int blocks)
{
    std::vector<std::vector<std::int16_t>> out;
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::int16_t> block(input.size() / 2);
        CopySamples(reinterpret_cast<const char*>(input.data()), floatSample, reinterpret_cast<char*>(block.data()),
            int16Sample, block.size(), type, 2, 1);
        out.push_back(std::move(block));
    }
    return out;
}
} // namespace

TEST(AudioThreadConversion, AllocatesNothing)
{
    const auto input = Signal(4096);
    std::vector<std::int32_t> out24(4096);
    std::vector<std::int16_t> out16(4096);
    std::vector<float> outFloat(4096);
    long allocations = -1;
    bool counted = false;
    // A fresh thread, so the thread's converter comes into being inside the measured calls
    std::thread audio { [&] {
        const testsupport::AllocationCounter counter;
        for (auto type : { DitherType::none, DitherType::rectangle, DitherType::triangle, DitherType::shaped }) {
            for (unsigned stride : { 1u, 2u }) {
                const auto src = reinterpret_cast<const char*>(input.data());
                CopySamples(src, floatSample, reinterpret_cast<char*>(out16.data()), int16Sample, 2048, type, stride);
                CopySamples(src, floatSample, reinterpret_cast<char*>(out24.data()), int24Sample, 2048, type, stride);
                CopySamples(reinterpret_cast<const char*>(out24.data()), int24Sample,
                    reinterpret_cast<char*>(out16.data()), int16Sample, 2048, type, stride);
                CopySamples(reinterpret_cast<const char*>(out16.data()), int16Sample,
                    reinterpret_cast<char*>(outFloat.data()), floatSample, 2048, type, stride);
                SamplesToFloats(reinterpret_cast<const char*>(out24.data()), int24Sample, outFloat.data(), 2048);
            }
        }
        allocations = counter.Count();
        // The counter itself works
        const testsupport::AllocationCounter check;
        ::operator delete(::operator new(16));
        counted = check.Count() == 1;
    } };
    audio.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(counted);
}

// Each thread's conversions carry their own dither state: threads converting at once get exactly
// what each would get alone
TEST(AudioThreadConversion, ConcurrentThreadsKeepTheirOwnDitherState)
{
    const auto input = Signal(8192);
    for (auto type : { DitherType::triangle, DitherType::shaped, DitherType::rectangle }) {
        std::vector<std::vector<std::int16_t>> alone;
        std::thread { [&] { alone = ConvertBlocks(input, type, 20); } }.join();

        std::vector<std::vector<std::vector<std::int16_t>>> results(4);
        std::vector<std::thread> threads;
        for (auto& result : results)
            threads.emplace_back([&input, &result, type] { result = ConvertBlocks(input, type, 20); });
        for (auto& thread : threads)
            thread.join();
        for (const auto& result : results)
            EXPECT_EQ(result, alone) << static_cast<int>(type);
    }
}

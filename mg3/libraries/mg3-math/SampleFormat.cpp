#include "SampleFormat.h"
#include "Dither.h"

#include "Prefs.h"
#include "TranslatableString.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstring>

std::atomic<DitherType> LowQualityDither { DitherType::none };
std::atomic<DitherType> HighQualityDither { DitherType::shaped };

namespace {
// One converter per thread: the stateful dithers never see two threads at once, and no lock is
// needed on the audio thread. The converter holds plain data, so creating it allocates nothing.
Dither& ThreadConverter()
{
    static thread_local Dither converter;
    return converter;
}
} // namespace

TranslatableString SampleFormatName(sampleFormat format)
{
    switch (format) {
    case int16Sample:
        return { "math", "16-bit PCM" };
    case int24Sample:
        return { "math", "24-bit PCM" };
    case floatSample:
        return { "math", "32-bit float" };
    default:
        return { "math", "Unknown format" };
    }
}

void RefreshDefaultDithers()
{
    LowQualityDither = Dither::FastSetting.ReadEnum();
    HighQualityDither = Dither::BestSetting.ReadEnum();
}

void CopySamples(constSamplePtr src, sampleFormat srcFormat, samplePtr dst, sampleFormat dstFormat, size_t len,
    DitherType ditherType, unsigned int srcStride, unsigned int dstStride)
{
    ThreadConverter().Apply(ditherType, src, srcFormat, dst, dstFormat, len, srcStride, dstStride);
}

void SamplesToFloats(
    constSamplePtr src, sampleFormat srcFormat, float* dst, size_t len, size_t srcStride, size_t dstStride)
{
    CopySamples(src, srcFormat, reinterpret_cast<samplePtr>(dst), floatSample, len, DitherType::none,
        static_cast<unsigned int>(srcStride), static_cast<unsigned int>(dstStride));
}

void ClearSamples(samplePtr dst, sampleFormat format, size_t start, size_t len)
{
    const auto size = SAMPLE_SIZE(format);
    std::memset(dst + start * size, 0, len * size);
}

void ReverseSamples(samplePtr dst, sampleFormat format, int start, int len)
{
    constexpr size_t fixedSize = SAMPLE_SIZE(floatSample);
    const auto size = SAMPLE_SIZE(format);
    wxASSERT(static_cast<size_t>(size) <= fixedSize);
    if (size > fixedSize || len < 2)
        return;

    samplePtr first = dst + static_cast<size_t>(start) * size;
    samplePtr last = dst + (static_cast<size_t>(start) + len - 1) * size;
    char temp[fixedSize];
    while (first < last) {
        std::memcpy(temp, first, size);
        std::memcpy(first, last, size);
        std::memcpy(last, temp, size);
        first += size;
        last -= size;
    }
}

size_t LimitSampleBufferSize(size_t bufferSize, sampleCount limit)
{
    return std::min(sampleCount(bufferSize), std::max(sampleCount(0), limit)).as_size_t();
}

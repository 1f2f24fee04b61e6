#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class TranslatableString;

//! Storage format of a sample; the upper 16 bits of the code give the bytes per sample
enum sampleFormat : unsigned {
    int16Sample = 0x00020001,
    int24Sample = 0x00040001,
    floatSample = 0x0004000F,
};

constexpr size_t SAMPLE_SIZE(sampleFormat format)
{
    return static_cast<size_t>(format) >> 16;
}

using samplePtr = char*;
using constSamplePtr = const char*;

//! Signed 64-bit count or position of samples
class sampleCount
{
public:
    using type = long long;

    constexpr sampleCount() = default;
    template<typename Integral, typename = std::enable_if_t<std::is_integral_v<Integral>>>
    constexpr sampleCount(Integral value)
        : mValue(static_cast<type>(value))
    { }
    // Truncates toward zero, like a cast
    explicit constexpr sampleCount(double value)
        : mValue(static_cast<type>(value))
    { }

    constexpr type as_long_long() const { return mValue; }
    constexpr double as_double() const { return static_cast<double>(mValue); }
    constexpr float as_float() const { return static_cast<float>(mValue); }
    // Callers convert only counts known not to be negative
    constexpr size_t as_size_t() const { return static_cast<size_t>(mValue); }

    constexpr sampleCount& operator+=(sampleCount b)
    {
        mValue += b.mValue;
        return *this;
    }
    constexpr sampleCount& operator-=(sampleCount b)
    {
        mValue -= b.mValue;
        return *this;
    }
    constexpr sampleCount& operator*=(sampleCount b)
    {
        mValue *= b.mValue;
        return *this;
    }
    constexpr sampleCount& operator/=(sampleCount b)
    {
        mValue /= b.mValue;
        return *this;
    }
    constexpr sampleCount& operator%=(sampleCount b)
    {
        mValue %= b.mValue;
        return *this;
    }
    constexpr sampleCount operator-() const { return -mValue; }
    constexpr sampleCount& operator++()
    {
        ++mValue;
        return *this;
    }
    constexpr sampleCount operator++(int) { return mValue++; }
    constexpr sampleCount& operator--()
    {
        --mValue;
        return *this;
    }
    constexpr sampleCount operator--(int) { return mValue--; }

    friend constexpr sampleCount operator+(sampleCount a, sampleCount b) { return a.mValue + b.mValue; }
    friend constexpr sampleCount operator-(sampleCount a, sampleCount b) { return a.mValue - b.mValue; }
    friend constexpr sampleCount operator*(sampleCount a, sampleCount b) { return a.mValue * b.mValue; }
    friend constexpr sampleCount operator/(sampleCount a, sampleCount b) { return a.mValue / b.mValue; }
    friend constexpr sampleCount operator%(sampleCount a, sampleCount b) { return a.mValue % b.mValue; }
    friend constexpr bool operator==(sampleCount a, sampleCount b) { return a.mValue == b.mValue; }
    friend constexpr auto operator<=>(sampleCount a, sampleCount b) { return a.mValue <=> b.mValue; }

private:
    type mValue { 0 };
};

// Defined with the converter in Dither.h
enum class DitherType : int;

//! The dither used where speed matters more than quality
extern std::atomic<DitherType> LowQualityDither;
//! The dither used where quality matters; the default of CopySamples
extern std::atomic<DitherType> HighQualityDither;

//! Reads both default dither choices from the preferences
void RefreshDefaultDithers();

TranslatableString SampleFormatName(sampleFormat format);

/*! Converts len samples between any two formats, narrowing with the given dither.
 Strides count samples. Safe on the audio thread: takes no lock and allocates nothing; the dither
 state belongs to a converter of the calling thread, so concurrent calls do not share it. */
void CopySamples(constSamplePtr src, sampleFormat srcFormat, samplePtr dst, sampleFormat dstFormat, size_t len,
    DitherType ditherType = HighQualityDither, unsigned int srcStride = 1, unsigned int dstStride = 1);

void SamplesToFloats(
    constSamplePtr src, sampleFormat srcFormat, float* dst, size_t len, size_t srcStride = 1, size_t dstStride = 1);

//! start and len count samples
void ClearSamples(samplePtr dst, sampleFormat format, size_t start, size_t len);

void ReverseSamples(samplePtr dst, sampleFormat format, int start, int len);

//! The smaller of bufferSize and what remains of a range, never negative
size_t LimitSampleBufferSize(size_t bufferSize, sampleCount limit);

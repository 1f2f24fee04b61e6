#pragma once

#include "SampleFormat.h"

#include <cstdint>

template<typename Enum>
class EnumSetting;

enum class DitherType : int {
    none = 0,
    rectangle = 1,
    triangle = 2,
    shaped = 3,
};

/*! The sample converter: carries out every conversion between the sample formats and, where a
 sample is narrowed, adds the noise of the chosen dither before rounding.

 Each converter owns its dither state and its noise generator, so converters used on different
 threads never share anything; one converter must not be used by two threads at once. Apply takes
 no lock and allocates nothing, so it may run on the audio thread. */
class Dither
{
public:
    static constexpr std::uint32_t DefaultSeed = 0x9E3779B9u;

    //! Starts with the state reset; the seed makes the noise sequence repeatable
    explicit Dither(std::uint32_t seed = DefaultSeed);

    //! Clears the error feedback of the shaped dither and the memory of the triangle dither
    void Reset();

    //! Starts the noise sequence again from a seed
    void Seed(std::uint32_t seed);

    //! Converts len samples; strides count samples. Triangle and shaped dither start afresh at each call.
    void Apply(DitherType ditherType, constSamplePtr source, sampleFormat sourceFormat, samplePtr dest,
        sampleFormat destFormat, size_t len, unsigned int sourceStride = 1, unsigned int destStride = 1);

    //! The user's dither where speed matters, and where quality matters
    static EnumSetting<DitherType> FastSetting;
    static EnumSetting<DitherType> BestSetting;

    static constexpr int BufferLength = 8;
    static constexpr int BufferMask = BufferLength - 1;

private:
    template<typename Step>
    void Loop(Step&& step, constSamplePtr source, sampleFormat sourceFormat, samplePtr dest, sampleFormat destFormat,
        size_t len, unsigned int sourceStride, unsigned int destStride);

    std::uint32_t mRandom;
    int mPhase;
    float mTriangleState;
    float mBuffer[BufferLength];
};

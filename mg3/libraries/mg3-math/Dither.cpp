#include "Dither.h"

#include "Prefs.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Error-feedback filter of the shaped dither, applied from the newest error backwards
constexpr float ShapedCoefficients[5] = { 2.033f, -2.165f, 1.959f, -1.590f, 0.6149f };

constexpr float Int16Scale = 32768.0f;
constexpr float Int24Scale = 8388608.0f;
constexpr int Int16Min = -32768;
constexpr int Int16Max = 32767;
constexpr int Int24Min = -8388608;
constexpr int Int24Max = 8388607;

// Nearest integer, ties to even, in the default rounding mode
inline int RoundToInt(float x)
{
#if defined(__SSE2__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return static_cast<int>(std::lrintf(x));
#endif
}

// A NaN carries no signal: it converts as silence on every path
inline float PromoteFloat(float v, float scale)
{
    if (v != v)
        v = 0.0f;
    return std::clamp(v, -1.0f, 1.0f) * scale;
}

inline float Promote24To16(std::int32_t v)
{
    return (static_cast<float>(v) * 0x1p-23f) * Int16Scale;
}

// xorshift32: fast and private to its converter. Kept in a local while a loop runs, so stores
// through the destination pointer cannot force it back to memory at every sample.
struct NoiseSource
{
    std::uint32_t state;

    // Uniform in [-0.5, 0.5): the top 24 bits scale exactly into a float
    float operator()()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * 0x1p-24f - 0.5f;
    }
};

template<typename T>
inline T Load(constSamplePtr base, size_t index)
{
    T value;
    std::memcpy(&value, base + index * sizeof(T), sizeof(T));
    return value;
}

template<typename T>
inline void Store(samplePtr base, size_t index, T value)
{
    std::memcpy(base + index * sizeof(T), &value, sizeof(T));
}

template<typename T>
void CopyStrided(constSamplePtr source, samplePtr dest, size_t len, unsigned int sourceStride, unsigned int destStride)
{
    if (sourceStride == 1 && destStride == 1) {
        std::memcpy(dest, source, len * sizeof(T));
        return;
    }
    for (size_t i = 0; i < len; ++i)
        Store<T>(dest, i * destStride, Load<T>(source, i * sourceStride));
}

template<typename Source>
void WidenToFloat(
    constSamplePtr source, samplePtr dest, size_t len, unsigned int sourceStride, unsigned int destStride, float scale)
{
    if (sourceStride == 1 && destStride == 1) {
        auto in = reinterpret_cast<const Source*>(source);
        auto out = reinterpret_cast<float*>(dest);
        for (size_t i = 0; i < len; ++i)
            out[i] = static_cast<float>(in[i]) * scale;
        return;
    }
    for (size_t i = 0; i < len; ++i)
        Store<float>(dest, i * destStride, static_cast<float>(Load<Source>(source, i * sourceStride)) * scale);
}

#if defined(__SSE2__)
// The undithered narrowing of whole vectors. Rounds like RoundToInt, so the scalar tails agree.
size_t FloatTo16Vector(const float* in, std::int16_t* out, size_t len)
{
    const __m128 lo = _mm_set1_ps(-1.0f);
    const __m128 hi = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(Int16Scale);
    auto promote = [&](__m128 v) {
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        return _mm_cvtps_epi32(_mm_mul_ps(_mm_min_ps(_mm_max_ps(v, lo), hi), scale));
    };
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m128i a = promote(_mm_loadu_ps(in + i));
        const __m128i b = promote(_mm_loadu_ps(in + i + 4));
        // Saturating pack clamps 32768 (from +1.0) to 32767
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(a, b));
    }
    return i;
}

size_t FloatTo24Vector(const float* in, std::int32_t* out, size_t len)
{
    const __m128 lo = _mm_set1_ps(-1.0f);
    const __m128 hi = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(Int24Scale);
    const __m128 top = _mm_set1_ps(static_cast<float>(Int24Max));
    size_t i = 0;
    for (; i + 4 <= len; i += 4) {
        __m128 v = _mm_loadu_ps(in + i);
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        v = _mm_min_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(v, lo), hi), scale), top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_cvtps_epi32(v));
    }
    return i;
}

size_t Int24To16Vector(const std::int32_t* in, std::int16_t* out, size_t len)
{
    const __m128 scale = _mm_set1_ps(0x1p-23f);
    const __m128 scale16 = _mm_set1_ps(Int16Scale);
    auto promote
        = [&](__m128i v) { return _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(v), scale), scale16)); };
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m128i a = promote(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        const __m128i b = promote(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(a, b));
    }
    return i;
}
#endif

// Narrowing without dither, contiguous on both sides: the hot path of reading and mixing
bool NarrowContiguous(
    constSamplePtr source, sampleFormat sourceFormat, samplePtr dest, sampleFormat destFormat, size_t len)
{
    size_t done = 0;
    if (sourceFormat == floatSample && destFormat == int16Sample) {
        auto in = reinterpret_cast<const float*>(source);
        auto out = reinterpret_cast<std::int16_t*>(dest);
#if defined(__SSE2__)
        done = FloatTo16Vector(in, out, len);
#endif
        for (size_t i = done; i < len; ++i)
            out[i] = static_cast<std::int16_t>(
                std::clamp(RoundToInt(PromoteFloat(in[i], Int16Scale)), Int16Min, Int16Max));
        return true;
    }
    if (sourceFormat == floatSample && destFormat == int24Sample) {
        auto in = reinterpret_cast<const float*>(source);
        auto out = reinterpret_cast<std::int32_t*>(dest);
#if defined(__SSE2__)
        done = FloatTo24Vector(in, out, len);
#endif
        for (size_t i = done; i < len; ++i)
            out[i] = std::clamp(RoundToInt(PromoteFloat(in[i], Int24Scale)), Int24Min, Int24Max);
        return true;
    }
    if (sourceFormat == int24Sample && destFormat == int16Sample) {
        auto in = reinterpret_cast<const std::int32_t*>(source);
        auto out = reinterpret_cast<std::int16_t*>(dest);
#if defined(__SSE2__)
        done = Int24To16Vector(in, out, len);
#endif
        for (size_t i = done; i < len; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(RoundToInt(Promote24To16(in[i])), Int16Min, Int16Max));
        return true;
    }
    return false;
}
} // namespace

namespace {
EnumValueSymbols DitherChoices()
{
    return {
        { wxT("None"), TranslatableString { "math", "None" } },
        { wxT("Rectangle"), TranslatableString { "math", "Rectangle" } },
        { wxT("Triangle"), TranslatableString { "math", "Triangle", "dither" } },
        { wxT("Shaped"), TranslatableString { "math", "Shaped" } },
    };
}

const std::vector<DitherType> DitherValues { DitherType::none, DitherType::rectangle, DitherType::triangle,
    DitherType::shaped };
} // namespace

EnumSetting<DitherType> Dither::FastSetting { wxT("Quality/DitherAlgorithmChoice"), DitherChoices(), 0, DitherValues,
    wxT("Quality/DitherAlgorithm") };

EnumSetting<DitherType> Dither::BestSetting { wxT("Quality/HQDitherAlgorithmChoice"), DitherChoices(), 3, DitherValues,
    wxT("Quality/HQDitherAlgorithm") };

Dither::Dither(std::uint32_t seed)
{
    Seed(seed);
    Reset();
}

void Dither::Reset()
{
    mPhase = 0;
    mTriangleState = 0.0f;
    std::fill(std::begin(mBuffer), std::end(mBuffer), 0.0f);
}

void Dither::Seed(std::uint32_t seed)
{
    // xorshift never leaves the zero state
    mRandom = seed != 0 ? seed : DefaultSeed;
}

// One loop per format pair; the per-sample dither step is inlined from the functor
template<typename Step>
void Dither::Loop(Step&& step, constSamplePtr source, sampleFormat sourceFormat, samplePtr dest,
    sampleFormat destFormat, size_t len, unsigned int sourceStride, unsigned int destStride)
{
    if (sourceFormat == int24Sample && destFormat == int16Sample) {
        for (size_t i = 0; i < len; ++i) {
            const float out = step(Promote24To16(Load<std::int32_t>(source, i * sourceStride)));
            Store<std::int16_t>(
                dest, i * destStride, static_cast<std::int16_t>(std::clamp(RoundToInt(out), Int16Min, Int16Max)));
        }
    } else if (sourceFormat == floatSample && destFormat == int16Sample) {
        for (size_t i = 0; i < len; ++i) {
            const float out = step(PromoteFloat(Load<float>(source, i * sourceStride), Int16Scale));
            Store<std::int16_t>(
                dest, i * destStride, static_cast<std::int16_t>(std::clamp(RoundToInt(out), Int16Min, Int16Max)));
        }
    } else if (sourceFormat == floatSample && destFormat == int24Sample) {
        for (size_t i = 0; i < len; ++i) {
            const float out = step(PromoteFloat(Load<float>(source, i * sourceStride), Int24Scale));
            Store<std::int32_t>(dest, i * destStride, std::clamp(RoundToInt(out), Int24Min, Int24Max));
        }
    } else {
        wxASSERT(false);
    }
}

void Dither::Apply(DitherType ditherType, constSamplePtr source, sampleFormat sourceFormat, samplePtr dest,
    sampleFormat destFormat, size_t len, unsigned int sourceStride, unsigned int destStride)
{
    wxASSERT(source);
    wxASSERT(dest);
    wxASSERT(sourceStride > 0);
    wxASSERT(destStride > 0);
    // Nothing sound can be done past a broken precondition: write nothing rather than fault
    if (!source || !dest || sourceStride == 0 || destStride == 0)
        return;

    if (len == 0)
        return;

    if (sourceFormat == destFormat) {
        switch (sourceFormat) {
        case int16Sample:
            CopyStrided<std::int16_t>(source, dest, len, sourceStride, destStride);
            return;
        case int24Sample:
        case floatSample:
            CopyStrided<std::int32_t>(source, dest, len, sourceStride, destStride);
            return;
        default:
            wxASSERT(false);
            return;
        }
    }

    if (destFormat == floatSample) {
        switch (sourceFormat) {
        case int16Sample:
            WidenToFloat<std::int16_t>(source, dest, len, sourceStride, destStride, 0x1p-15f);
            return;
        case int24Sample:
            WidenToFloat<std::int32_t>(source, dest, len, sourceStride, destStride, 0x1p-23f);
            return;
        default:
            wxASSERT(false);
            return;
        }
    }

    if (sourceFormat == int16Sample && destFormat == int24Sample) {
        for (size_t i = 0; i < len; ++i)
            Store<std::int32_t>(dest, i * destStride, Load<std::int16_t>(source, i * sourceStride) * 256);
        return;
    }

    switch (ditherType) {
    case DitherType::none:
        if (sourceStride == 1 && destStride == 1 && NarrowContiguous(source, sourceFormat, dest, destFormat, len))
            return;
        Loop([](float x) { return x; }, source, sourceFormat, dest, destFormat, len, sourceStride, destStride);
        return;
    case DitherType::rectangle: {
        NoiseSource noise { mRandom };
        Loop([&noise](float x) { return x - noise(); }, source, sourceFormat, dest, destFormat, len, sourceStride,
            destStride);
        mRandom = noise.state;
        return;
    }
    case DitherType::triangle: {
        Reset();
        // The difference of successive uniform values: triangular distribution, high-pass spectrum
        NoiseSource noise { mRandom };
        float previous = mTriangleState;
        Loop(
            [&noise, &previous](float x) {
                const float r = noise();
                const float out = (x + r) - previous;
                previous = r;
                return out;
            },
            source, sourceFormat, dest, destFormat, len, sourceStride, destStride);
        mTriangleState = previous;
        mRandom = noise.state;
        return;
    }
    case DitherType::shaped: {
        Reset();
        NoiseSource noise { mRandom };
        int phase = mPhase;
        // A local copy of the error ring, for the same reason as the noise state
        float e[BufferLength];
        std::copy(std::begin(mBuffer), std::end(mBuffer), e);
        Loop(
            [&noise, &phase, &e](float x) {
                // Two draws in sequence: a triangular distribution of one step either way
                const float r1 = noise();
                const float r = r1 + noise();
                float xe = x;
                xe += ShapedCoefficients[0] * e[phase];
                xe += ShapedCoefficients[1] * e[(phase - 1) & BufferMask];
                xe += ShapedCoefficients[2] * e[(phase - 2) & BufferMask];
                xe += ShapedCoefficients[3] * e[(phase - 3) & BufferMask];
                xe += ShapedCoefficients[4] * e[(phase - 4) & BufferMask];
                const float out = xe + r;
                phase = (phase + 1) & BufferMask;
                e[phase] = xe - static_cast<float>(RoundToInt(out));
                return out;
            },
            source, sourceFormat, dest, destFormat, len, sourceStride, destStride);
        mPhase = phase;
        std::copy(std::begin(e), std::end(e), mBuffer);
        mRandom = noise.state;
        return;
    }
    default:
        wxASSERT(false);
        return;
    }
}

#pragma once

// Small helpers to build and read sequences in tests.

#include "Sequence.h"

#include <vector>

inline constSamplePtr AsSamples(const std::vector<float>& v)
{
    return reinterpret_cast<constSamplePtr>(v.data());
}

//! Samples on the 16-bit grid, so that conversions between the stored formats are exact
inline std::vector<float> GridRamp(size_t n, int from = 1)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float((from + int(i)) % 32768) / 32768.0f;
    return v;
}

//! All samples of the sequence as floats (the append buffer excluded)
inline std::vector<float> ReadAll(const Sequence& sequence)
{
    std::vector<float> out(sequence.GetNumSamples().as_size_t());
    if (!out.empty())
        sequence.ReadRange(reinterpret_cast<samplePtr>(out.data()), floatSample, 0, out.size(), true);
    return out;
}

//! A sequence holding one record per length, each a block made from the given samples
inline std::unique_ptr<Sequence> SequenceOfBlocks(
    const SampleBlockFactoryPtr& factory, const std::vector<size_t>& lengths, sampleFormat format = floatSample)
{
    auto sequence = std::make_unique<Sequence>(factory, SampleFormats(format, format));
    int from = 1;
    for (auto length : lengths) {
        auto samples = GridRamp(length, from);
        from += int(length);
        sequence->AppendNewBlock(AsSamples(samples), floatSample, length);
    }
    return sequence;
}

inline std::vector<size_t> BlockLengths(const Sequence& sequence)
{
    std::vector<size_t> lengths;
    for (const auto& block : sequence.GetBlockArray())
        lengths.push_back(block.sb->GetSampleCount());
    return lengths;
}

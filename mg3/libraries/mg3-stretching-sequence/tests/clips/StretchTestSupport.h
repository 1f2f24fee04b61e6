#pragma once

// Wave tracks of stretched and pitch-shifted clips, and measurements of what plays.

#include "ClipTestSupport.h"
#include "StretchingSequence.h"
#include "WaveTrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

inline std::vector<float> Sine(size_t n, double frequency, int rate, float amplitude = 0.5f)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amplitude * float(std::sin(2 * M_PI * frequency * double(i) / rate));
    return v;
}

inline std::vector<float> Ramp(size_t n, float from = 1.0f)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (from + float(i)) / 4096.0f;
    return v;
}

inline std::vector<float> Slice(const std::vector<float>& v, size_t from, size_t to)
{
    return { v.begin() + long(from), v.begin() + long(to) };
}

inline std::vector<float> Reversed(std::vector<float> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

//! A clip of the channels starting to play at start, stretched by ratio, shifted by cents
inline WaveClipHolder AddClip(WaveTrack& track, double start, const std::vector<std::vector<float>>& channels,
    double ratio = 1.0, int cents = 0)
{
    auto clip = MakeClip(track.GetSampleBlockFactory(), channels, static_cast<int>(track.GetRate()));
    clip->SetPlayStartTime(start);
    if (ratio != 1.0)
        clip->StretchBy(ratio);
    clip->SetCentShift(cents);
    track.InsertClip(clip, false, true);
    return clip;
}

inline ClipConstHolders ClipsOf(const WaveTrack& track)
{
    return { track.GetClips().begin(), track.GetClips().end() };
}

//! Frequency of a sine from its rising zero crossings, over the middle of the signal
inline double MeasuredFrequency(const std::vector<float>& v, size_t from, size_t to, int rate)
{
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to; ++i)
        if (v[i - 1] < 0 && v[i] >= 0)
            crossings.push_back(double(i - 1) + v[i - 1] / (v[i - 1] - v[i]));
    if (crossings.size() < 2)
        return 0;
    return rate * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

//! One past the last sample that is not zero
inline size_t AudibleLength(const std::vector<float>& v)
{
    size_t n = v.size();
    while (n > 0 && v[n - 1] == 0.0f)
        --n;
    return n;
}

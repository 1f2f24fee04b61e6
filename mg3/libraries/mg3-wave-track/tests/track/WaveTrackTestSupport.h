#pragma once

// Tracks of clips laid out in time, at 1000 Hz so that times and sample positions read alike.

#include "ClipTestSupport.h"
#include "WaveTrack.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

constexpr int TestRate = 1000;

//! One clip: where its first sample plays and its samples (one vector per channel)
struct ClipSpec
{
    double start;
    std::vector<std::vector<float>> channels;
};

inline std::vector<float> Ramp(size_t n, float from = 1.0f)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), from);
    for (auto& x : v)
        x /= 4096.0f;
    return v;
}

inline WaveTrack::Holder MakeTrack(const SampleBlockFactoryPtr& factory, const std::vector<ClipSpec>& clips,
    size_t nChannels = 1, sampleFormat format = floatSample)
{
    auto track = WaveTrack::Create(factory, format, TestRate);
    if (nChannels > 1)
        track->CreateRight();
    for (const auto& layout : clips) {
        auto clip = MakeClip(factory, layout.channels, TestRate, format);
        clip->SetPlayStartTime(layout.start);
        clip->SetName(wxString::Format("c%g", layout.start));
        track->InsertClip(clip, false, true);
    }
    return track;
}

//! Samples [start, start + len) of one channel as floats, gaps as 0
inline std::vector<float> ReadTrack(const WaveTrack& track, long long start, size_t len, size_t channel = 0)
{
    std::vector<float> out(len);
    float* buffers[] = { out.data() };
    EXPECT_TRUE(track.GetFloats(channel, 1, buffers, start, len));
    return out;
}

//! (play start, play end) of every clip, in time order
inline std::vector<std::pair<double, double>> Spans(const WaveTrack& track)
{
    std::vector<std::pair<double, double>> result;
    for (const auto& clip : track.SortedClipArray())
        result.emplace_back(clip->GetPlayStartTime(), clip->GetPlayEndTime());
    return result;
}

inline std::vector<float> Slice(const std::vector<float>& v, size_t from, size_t to)
{
    return { v.begin() + long(from), v.begin() + long(to) };
}

//! Every observable part of a track: spans, ids, names, cut lines, pitch and speed, and samples
struct TrackSnapshot
{
    std::vector<std::pair<double, double>> spans;
    std::vector<long long> ids;
    std::vector<wxString> names;
    std::vector<size_t> cutLines;
    std::vector<std::pair<double, int>> pitchAndSpeed;
    std::vector<std::vector<float>> samples;
    bool operator==(const TrackSnapshot&) const = default;
};

inline TrackSnapshot TakeSnapshot(const WaveTrack& track)
{
    TrackSnapshot s;
    s.spans = Spans(track);
    for (const auto& clip : track.SortedClipArray()) {
        s.ids.push_back(clip->GetId());
        s.names.push_back(clip->GetName());
        s.cutLines.push_back(clip->NumCutLines());
        s.pitchAndSpeed.emplace_back(clip->GetStretchRatio(), clip->GetCentShift());
        for (size_t c = 0; c < clip->ChannelCount(); ++c)
            s.samples.push_back(Audible(*clip, c));
    }
    return s;
}

#pragma once

#include <cstdint>
#include <vector>

#include "framework/global/types/string.h"

namespace mg::trackedit {
using secs_t = double;

// The engine's own 64-bit identifiers; -1 means none.
using TrackId = int64_t;
using TrackItemId = int64_t;
using TrackIdList = std::vector<TrackId>;

struct TrackItemKey
{
    TrackId trackId = -1;
    TrackItemId itemId = -1;

    bool operator==(const TrackItemKey&) const = default;
};

using ClipKey = TrackItemKey;
using LabelKey = TrackItemKey;
using ClipKeyList = std::vector<ClipKey>;
using LabelKeyList = std::vector<LabelKey>;
using ClipColorIndex = int32_t;

enum class TrackType : int32_t {
    Undefined = 0,
    Mono = 1,
    Stereo = 2,
    Label = 3,
};

enum class TrackFormat : int32_t {
    Undefined = 0,
    Int16 = 1,
    Int24 = 2,
    Float32 = 3,
};

struct Track
{
    TrackId id = -1;
    loom::String title;
    TrackType type = TrackType::Undefined;
    int32_t color = 0;
    TrackFormat format = TrackFormat::Undefined;
    int64_t rate = -1;
    bool solo = false;
    bool mute = false;
};

struct Clip
{
    ClipKey key;
    int64_t contentVersion = 0;
    loom::String title;
    ClipColorIndex color = 0;
    bool usesTrackColor = true;
    int32_t groupId = -1;
    secs_t startTime = 0.0;
    secs_t endTime = 0.0;
    bool stereo = false;
    int32_t pitch = 0;
    double stretchRatio = 1.0;
    bool optimizeForVoice = false;
    bool stretchToMatchTempo = true;
};

struct Label
{
    LabelKey key;
    loom::String title;
    int32_t color = 0;
    secs_t startTime = 0.0;
    secs_t endTime = 0.0;
    double lowFrequency = 0.0;
    double highFrequency = 0.0;
};
} // namespace mg::trackedit

#pragma once

/*! The sample blocks that wave tracks use: a traversal of every clip with its cut lines, visits of
 every block of a track list, optionally once per block id, and sizes of a track's storage. Main
 thread. */

#include "SampleBlock.h"
#include "WaveClip.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class TrackList;
class WaveTrack;

namespace WaveTrackUtilities {

using BlockVisitor = std::function<void(const SampleBlockPtr&)>;
using BlockInspector = std::function<void(const std::shared_ptr<const SampleBlock>&)>;
using SampleBlockIDSet = std::unordered_set<SampleBlockID>;

//! Every clip of a track in list order, each after its cut lines (depth first)
class AllClipsIterator
{
public:
    AllClipsIterator() = default;
    explicit AllClipsIterator(const WaveTrack& track);

    WaveClipHolder operator*() const;
    AllClipsIterator& operator++();
    //! Only comparisons with the end are meaningful
    bool operator==(const AllClipsIterator& other) const { return mStack.empty() == other.mStack.empty(); }

private:
    void Push(WaveClipHolders clips);

    const WaveTrack* mpTrack = nullptr;
    std::vector<std::pair<WaveClipHolders, size_t>> mStack;
};

//! With an id set, each block once and the set filled; an empty visitor only fills the set
void VisitBlocks(TrackList& tracks, const BlockVisitor& visitor, SampleBlockIDSet* pIDs = nullptr);
void InspectBlocks(const TrackList& tracks, const BlockInspector& inspector, SampleBlockIDSet* pIDs = nullptr);
//! Over the clips, cut lines not counted
size_t CountBlocks(const WaveTrack& track);
sampleCount GetSequenceSamplesCount(const WaveTrack& track);
//! Keeps the blocks of a closing project from deletion; never throws
void CloseLock(WaveTrack& track) noexcept;

} // namespace WaveTrackUtilities

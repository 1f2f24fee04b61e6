#include "PendingTracks.h"

#include "InconsistencyException.h"
#include "MarigoldProject.h"

#include <algorithm>
#include <climits>

namespace {
const MarigoldProject::AttachedObjects::RegisteredFactory sPendingTracksKey { [](MarigoldProject& project) {
    return std::make_shared<PendingTracks>(project);
} };
} // namespace

PendingTracks& PendingTracks::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<PendingTracks>(sPendingTracksKey);
}

const PendingTracks& PendingTracks::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

PendingTracks::PendingTracks(MarigoldProject& project)
    : mTracks { TrackList::Get(project) }
    , mTrackListSubscription { mTracks.Subscribe([this](const TrackListEvent& event) { OnTrackListEvent(event); }) }
    , mPendingUpdates { TrackList::CreateTemporary(&project) }
{ }

PendingTracks::~PendingTracks() = default;

void PendingTracks::OnTrackListEvent(const TrackListEvent& event)
{
    switch (event.mType) {
    case TrackListEvent::Reordered:
    case TrackListEvent::LinkChanged:
    case TrackListEvent::Added:
    case TrackListEvent::Removed:
        RefreshCopies();
        break;
    default:
        break;
    }
    Publish(event);
}

void PendingTracks::AddNewTracks(TrackList&& list)
{
    mTracks.Append(std::move(list), false);
}

Track& PendingTracks::AddChangedTrack(Updater updater, const Track& source)
{
    auto copy = source.EmptyCopy();
    // Only kinds with an empty copy (the recordable ones) can be recorded into
    if (!copy)
        THROW_INCONSISTENCY_EXCEPTION;
    mUpdaters.push_back(std::move(updater));
    mPendingUpdates->Add(copy);
    return *copy;
}

void PendingTracks::RefreshCopies()
{
    if (mPendingUpdates->IsEmpty())
        return;
    auto updater = mUpdaters.begin();
    for (auto* copy : mPendingUpdates->Leaders()) {
        if (updater == mUpdaters.end())
            break;
        // The pairing advances even for a copy whose source is gone
        if (auto* source = mTracks.FindById(copy->GetId()); source && *updater)
            (*updater)(*copy, *source);
        ++updater;
    }
}

Track* PendingTracks::FindPendingCopy(const Track& track) const
{
    for (auto* copy : mPendingUpdates->Leaders()) {
        if (copy->GetId() == track.GetId())
            return copy;
    }
    return nullptr;
}

bool PendingTracks::HasPendingTracks() const
{
    if (!mPendingUpdates->IsEmpty())
        return true;
    const auto leaders = mTracks.Leaders();
    return std::any_of(leaders.begin(), leaders.end(), [](const Track* track) { return track->GetId() == -1; });
}

std::pair<ChannelGroup*, Channel*> PendingTracks::FindCopyChannel(const Track& track, size_t channelIndex) const
{
    if (mPendingUpdates->IsEmpty())
        return { nullptr, nullptr };
    auto* copy = FindPendingCopy(track);
    if (!copy)
        return { nullptr, nullptr };
    const size_t count = copy->ChannelCount();
    // Clamped to the copy's last channel; a copy without channels gives none
    const long long index = std::min<long long>(
        static_cast<long long>(std::min<size_t>(channelIndex, INT_MAX)), static_cast<long long>(count) - 1);
    if (index >= 0 && static_cast<size_t>(index) < count)
        return { copy, copy->ChannelAt(static_cast<size_t>(index)).get() };
    return { copy, nullptr };
}

Track& PendingTracks::SubstituteTrack(Track& track)
{
    if (auto* group = FindCopyChannel(track, 0).first)
        return static_cast<Track&>(*group);
    return track;
}

const Track& PendingTracks::SubstituteTrack(const Track& track) const
{
    return const_cast<PendingTracks*>(this)->SubstituteTrack(const_cast<Track&>(track));
}

Channel& PendingTracks::SubstituteChannel(Channel& channel)
{
    auto* track = dynamic_cast<Track*>(&channel.GetChannelGroup());
    if (!track)
        return channel;
    const int index = channel.GetChannelIndex();
    if (index < 0)
        return channel;
    if (auto* found = FindCopyChannel(*track, static_cast<size_t>(index)).second)
        return *found;
    return channel;
}

const Channel& PendingTracks::SubstituteChannel(const Channel& channel) const
{
    return const_cast<PendingTracks*>(this)->SubstituteChannel(const_cast<Channel&>(channel));
}

void PendingTracks::DiscardPending(std::vector<Track::Holder>* pResult)
{
    mUpdaters.clear();
    mPendingUpdates->Clear(true);
    if (pResult)
        pResult->clear();

    const auto leaders = mTracks.Leaders();
    for (auto iter = leaders.begin(); iter != leaders.end();) {
        // Step past the track before it may leave the list
        auto* track = *iter++;
        if (track->GetId() == -1) {
            if (pResult)
                pResult->push_back(mTracks.Remove(*track));
        } else if (pResult) {
            pResult->push_back(nullptr);
        }
    }
    if (pResult) {
        while (!pResult->empty() && !pResult->back())
            pResult->pop_back();
    }
}

bool PendingTracks::CommitPending()
{
    auto updates = TrackList::CreateTemporary(mTracks.GetOwner());
    RefreshCopies();
    mUpdaters.clear();
    mPendingUpdates.swap(updates);

    std::vector<Track::Holder> additions;
    DiscardPending(&additions);

    for (auto* copy : updates->Leaders())
        copy->ReparentAllAttachments();

    bool result = false;
    std::vector<Track::Holder> orphans;
    while (!updates->IsEmpty()) {
        auto* copy = *updates->Leaders().begin();
        if (auto* source = mTracks.FindById(copy->GetId())) {
            mTracks.ReplaceTrack(*source, std::move(*updates));
            result = true;
        } else {
            // The source track was deleted while recording: the copy joins as a new track
            orphans.push_back(updates->Remove(*copy));
        }
    }
    for (auto& orphan : orphans) {
        mTracks.Add(orphan);
        result = true;
    }

    auto walker = mTracks.Leaders().begin();
    for (auto& addition : additions) {
        Track* before = *walker;
        if (before)
            ++walker;
        if (addition)
            mTracks.Insert(before, addition);
    }
    return result;
}

#pragma once

#include "ClientData.h"
#include "Observer.h"
#include "Track.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class MarigoldProject;

/*! What recording has not yet committed to a project's tracks: pending copies of the tracks it
 records into, kept in a list of their own, and pending new tracks, which sit in the project's list
 without an id.

 Re-publishes every event of the project's track list, after refreshing the copies for changes of
 membership, order and links. Main thread only. */
class PendingTracks final : public ClientData::Base, public Observer::Publisher<TrackListEvent>
{
public:
    //! Brings a pending copy up to date from its source track
    using Updater = std::function<void(Track& copy, const Track& source)>;

    static PendingTracks& Get(MarigoldProject& project);
    static const PendingTracks& Get(const MarigoldProject& project);

    explicit PendingTracks(MarigoldProject& project);
    ~PendingTracks() override;
    PendingTracks(const PendingTracks&) = delete;
    PendingTracks& operator=(const PendingTracks&) = delete;

    //! Moves the tracks to the end of the project's list, keeping their ids (-1 for new ones)
    void AddNewTracks(TrackList&& list);

    //! An empty copy of the source, with its id, held pending with its updater
    Track& AddChangedTrack(Updater updater, const Track& source);

    //! Calls the updater of every copy whose source track is still in the project's list
    void RefreshCopies();

    //! The pending copy of the track, or null
    Track* FindPendingCopy(const Track& track) const;

    //! Whether copies are held or the project's list has a track without an id
    bool HasPendingTracks() const;

    Track& SubstituteTrack(Track& track);
    const Track& SubstituteTrack(const Track& track) const;
    Channel& SubstituteChannel(Channel& channel);
    const Channel& SubstituteChannel(const Channel& channel) const;

    //! The pending copy of the track and its channel at the index (clamped to the last one)
    std::pair<ChannelGroup*, Channel*> FindCopyChannel(const Track& track, size_t channelIndex) const;

    /*! Drops the copies. With a result list, the pending new tracks also leave the project's list
     and go there, each at its position among the leader tracks, other positions empty and
     trailing empty entries removed. */
    void DiscardPending(std::vector<Track::Holder>* pResult = nullptr);

    //! Makes the pending state permanent; true when a copy went into the project's list
    bool CommitPending();

private:
    void OnTrackListEvent(const TrackListEvent& event);

    TrackList& mTracks;
    Observer::Subscription mTrackListSubscription;
    std::vector<Updater> mUpdaters;
    std::shared_ptr<TrackList> mPendingUpdates;
};

#include "UndoTracks.h"

#include "PendingTracks.h"
#include "Track.h"
#include "UndoManager.h"

namespace {
const UndoStateExtensionRegistry::Entry sEntry { typeid(TrackListRestorer),
    [](MarigoldProject& project) { return std::make_shared<TrackListRestorer>(project); } };

//! The options the snapshot was taken with
constexpr DuplicateOptions kBackup { .shareAttachments = false, .forBackup = true };
} // namespace

TrackListRestorer::TrackListRestorer(MarigoldProject& project)
    : mpTracks { TrackList::Get(project).Duplicate() }
{ }

TrackListRestorer::~TrackListRestorer() = default;

void TrackListRestorer::RestoreInto(MarigoldProject& project)
{
    auto& tracks = TrackList::Get(project);
    tracks.Publish({ TrackListEvent::RestoreBegin, {}, -1 });
    tracks.Clear(true);
    for (const auto* track : mpTracks->Leaders())
        tracks.Add(track->Duplicate(kBackup), false);
    tracks.Publish({ TrackListEvent::RestoreEnd, {}, -1 });
}

bool TrackListRestorer::AllowsUndoRedo(MarigoldProject& project) const
{
    return !PendingTracks::Get(project).HasPendingTracks();
}

std::shared_ptr<TrackList> FindStateTracks(const UndoStackElem& state)
{
    const auto found = state.extensions.find(typeid(TrackListRestorer));
    if (found == state.extensions.end())
        return {};
    const auto* restorer = dynamic_cast<const TrackListRestorer*>(found->second.get());
    return restorer ? restorer->GetTracks() : nullptr;
}

#pragma once

#include "UndoStateExtension.h"

#include <memory>

class TrackList;
struct UndoStackElem;

/*! The snapshot of a project's tracks kept with every undo state: a duplicate of the list, taken
 when the state is captured, whose duplicates go back into the project on undo and redo. The
 snapshot itself never joins the project, so a state can be restored any number of times. */
class TrackListRestorer final : public UndoStateExtension
{
public:
    explicit TrackListRestorer(MarigoldProject& project);
    ~TrackListRestorer() override;

    //! Between restore-begin and restore-end events, the project's tracks become duplicates of the
    //! snapshot's, with the snapshot's ids
    void RestoreInto(MarigoldProject& project) override;
    //! Not while tracks are pending
    bool AllowsUndoRedo(MarigoldProject& project) const override;

    const std::shared_ptr<TrackList>& GetTracks() const { return mpTracks; }

private:
    const std::shared_ptr<TrackList> mpTracks;
};

//! The snapshot of the state's tracks, or null when it has none
std::shared_ptr<TrackList> FindStateTracks(const UndoStackElem& state);

#pragma once

#include "Observer.h"
#include "SampleBlock.h"

#include <functional>
#include <map>
#include <memory>

class ConnectionPtr;
class MarigoldProject;
class SqliteSampleBlock;

/*! The sample blocks of one project, each stored as one row of the project file's sampleblocks
 table: written once with its summaries when made from samples, read back lazily, and deleted
 when the last holder lets it go, unless the project is closing. Silent blocks have no row; they
 are shared by length across the process.

 One object per stored row while any holder keeps it. The creation operations and
 GetActiveBlockIds must not run on two threads at once; blocks may be read from any thread. */
class SqliteSampleBlockFactory final : public SampleBlockFactory,
                                       public std::enable_shared_from_this<SqliteSampleBlockFactory>
{
public:
    explicit SqliteSampleBlockFactory(MarigoldProject& project);
    ~SqliteSampleBlockFactory() override;

    //! The ids of stored blocks that something still holds
    SampleBlockIDs GetActiveBlockIds() override;

    //! Called with every block destroyed while set: the progress of discarding undo states that
    //! free blocks, shown when it lasts longer than 200 ms
    std::function<void(const SampleBlock&)> purgeCallback;

    //! The stored blocks that discarding the undo states from begin up to end deletes
    size_t EstimateRemovedBlocks(size_t begin, size_t end);

protected:
    SampleBlockPtr DoCreate(constSamplePtr src, size_t numsamples, sampleFormat srcformat) override;
    SampleBlockPtr DoCreateSilent(size_t numsamples, sampleFormat srcformat) override;
    //! The first "blockid" that reads as an integer decides; null without one
    SampleBlockPtr DoCreateFromXML(sampleFormat srcformat, const AttributesList& attrs) override;
    SampleBlockPtr DoCreateFromId(sampleFormat srcformat, SampleBlockID id) override;

private:
    friend SqliteSampleBlock;

    void OnBeginPurge(size_t begin, size_t end);
    void OnEndPurge();

    MarigoldProject& mProject;
    Observer::Subscription mUndoSubscription;
    std::shared_ptr<ConnectionPtr> mConnectionHolder;
    std::map<SampleBlockID, std::weak_ptr<SqliteSampleBlock>> mAllBlocks;
};

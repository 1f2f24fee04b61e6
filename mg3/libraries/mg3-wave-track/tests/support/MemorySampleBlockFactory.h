#pragma once

// Sample-block factories for tests, kept in memory so that every wave-track test runs headless
// against the abstract factory (the project-file factory can run the same suites):
// - MemorySampleBlockFactory: samples in their stored format, statistics, both summaries, and
//   counts of the blocks made and the samples copied into them (the sharing claims are checked
//   by these counts);
// - FailingSampleBlockFactory: the same, but the Nth creation or the Nth read throws
//   SimulatedStorageFailure, like a storage error would.

#include "SampleBlock.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct SimulatedStorageFailure : std::runtime_error
{
    SimulatedStorageFailure()
        : std::runtime_error("simulated storage failure")
    { }
};

class MemorySampleBlockFactory : public SampleBlockFactory, public std::enable_shared_from_this<MemorySampleBlockFactory>
{
public:
    struct Counts
    {
        size_t blocksMade = 0;   // blocks holding samples (not silent ones)
        size_t silentMade = 0;
        size_t samplesCopied = 0;
        size_t reads = 0;        // every read of samples, statistics or summaries
        size_t sampleReads = 0;
        size_t summary256Reads = 0;
        size_t summary64kReads = 0;
    };

    static std::shared_ptr<MemorySampleBlockFactory> Make() { return std::make_shared<MemorySampleBlockFactory>(); }

    SampleBlockIDs GetActiveBlockIds() override;

    const Counts& GetCounts() const { return mCounts; }
    void ResetCounts() { mCounts = {}; }
    //! Blocks currently alive
    size_t LiveBlocks();

    // Called by the blocks; a failing factory throws here
    virtual void OnRead();
    void CountSampleRead() { ++mCounts.sampleReads; }
    void CountSummaryRead(bool coarse) { ++(coarse ? mCounts.summary64kReads : mCounts.summary256Reads); }

    struct Stored;

protected:
    SampleBlockPtr DoCreate(constSamplePtr src, size_t numsamples, sampleFormat srcformat) override;
    SampleBlockPtr DoCreateSilent(size_t numsamples, sampleFormat srcformat) override;
    SampleBlockPtr DoCreateFromXML(sampleFormat srcformat, const AttributesList& attrs) override;
    SampleBlockPtr DoCreateFromId(sampleFormat srcformat, SampleBlockID id) override;
    virtual void OnCreate() { }

    Counts mCounts;
    SampleBlockID mNextId = 1;
    std::map<SampleBlockID, std::shared_ptr<const Stored>> mStore;
    std::map<SampleBlockID, std::weak_ptr<SampleBlock>> mLive;
};

class FailingSampleBlockFactory final : public MemorySampleBlockFactory
{
public:
    static std::shared_ptr<FailingSampleBlockFactory> Make() { return std::make_shared<FailingSampleBlockFactory>(); }

    //! The nth creation from now (1 = the next one) throws; 0 turns it off
    void FailCreateAfter(size_t n) { mCreatesLeft = n; }
    //! The nth read from now throws; 0 turns it off
    void FailReadAfter(size_t n) { mReadsLeft = n; }
    //! Every read throws while set
    void FailAllReads(bool fail) { mFailAllReads = fail; }

    void OnRead() override;

protected:
    void OnCreate() override;

private:
    size_t mCreatesLeft = 0;
    size_t mReadsLeft = 0;
    bool mFailAllReads = false;
};

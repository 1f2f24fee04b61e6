#pragma once

/*! Sample blocks: immutable runs of samples of one stored format, with statistics and two levels of
 summaries, shared by reference between sequences, clips, the clipboard and undo states.

 Guarantees:
 - A block never changes after it is created; any number of threads may read one block.
 - The read wrappers (`ReadSamples`, `GetStats`) turn any failure into zeros when the caller does
   not ask for exceptions.
 - The factory's creation wrappers throw `InconsistencyException` when the implementation yields
   no block, and publish one `SampleBlockCreateMessage` for each block actually created, after the
   check: a subscriber never hears of a failed creation.
 - Blocks are created on the thread that changes the sequence (the audio thread while recording),
   so subscribers must be safe there. */

#include "Observer.h"
#include "SampleFormat.h"
#include "XMLTagHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

class MarigoldProject;
class XMLWriter;

using SampleBlockID = long long;

//! Minimum, maximum and RMS, in this order
struct SampleStats
{
    float min = 0;
    float max = 0;
    float RMS = 0;
};

class SampleBlock
{
public:
    virtual ~SampleBlock();

    //! Keeps the stored data when the object is destroyed (the project is closing)
    virtual void KeepOnClose() noexcept = 0;
    virtual SampleBlockID GetBlockId() const = 0;
    //! All samples as floats; the array may be shared by several holders
    virtual std::shared_ptr<const std::vector<float>> GetFloatView(bool mayThrow) const = 0;
    virtual sampleFormat GetSampleFormat() const = 0;
    virtual size_t GetSampleCount() const = 0;
    //! Frames of three floats (min, max, RMS); zeros and false on a read failure
    virtual bool GetSummary256(float* dest, size_t frameOffset, size_t numFrames) const = 0;
    virtual bool GetSummary64k(float* dest, size_t frameOffset, size_t numFrames) const = 0;
    virtual size_t GetSpaceUsage() const = 0;
    //! The attributes that identify the block inside its "waveblock" element
    virtual void WriteXML(XMLWriter& writer) const = 0;

    //! Samples delivered; without mayThrow a failure gives count zeros and 0
    size_t ReadSamples(samplePtr dest, sampleFormat destFormat, size_t offset, size_t count, bool mayThrow = true) const;
    SampleStats GetStats(size_t start, size_t count, bool mayThrow = true) const;
    SampleStats GetStats(bool mayThrow = true) const;

protected:
    virtual size_t DoReadSamples(samplePtr dest, sampleFormat destFormat, size_t offset, size_t count) const = 0;
    virtual SampleStats DoGetStats(size_t start, size_t count) const = 0;
    virtual SampleStats DoGetStats() const = 0;
};

using SampleBlockPtr = std::shared_ptr<SampleBlock>;

//! Only says that a block was created
struct SampleBlockCreateMessage
{
};

class SampleBlockFactory;
using SampleBlockFactoryPtr = std::shared_ptr<SampleBlockFactory>;

class SampleBlockFactory : public Observer::Publisher<SampleBlockCreateMessage>
{
public:
    using SampleBlockIDs = std::unordered_set<SampleBlockID>;
    using FactoryMaker = std::function<SampleBlockFactoryPtr(MarigoldProject&)>;

    virtual ~SampleBlockFactory();

    //! The factory the installed maker builds for the project; throws when none is installed
    static SampleBlockFactoryPtr Make(MarigoldProject& project);
    //! Installs a maker and returns the previous one, so that the caller can put it back.
    //! Called during static initialisation; not guarded.
    static FactoryMaker InstallFactoryMaker(FactoryMaker maker);

    virtual SampleBlockIDs GetActiveBlockIds() = 0;

    SampleBlockPtr Create(constSamplePtr src, size_t numsamples, sampleFormat srcformat);
    SampleBlockPtr CreateSilent(size_t numsamples, sampleFormat srcformat);
    SampleBlockPtr CreateFromXML(sampleFormat srcformat, const AttributesList& attrs);
    SampleBlockPtr CreateFromId(sampleFormat srcformat, SampleBlockID id);

protected:
    virtual SampleBlockPtr DoCreate(constSamplePtr src, size_t numsamples, sampleFormat srcformat) = 0;
    virtual SampleBlockPtr DoCreateSilent(size_t numsamples, sampleFormat srcformat) = 0;
    virtual SampleBlockPtr DoCreateFromXML(sampleFormat srcformat, const AttributesList& attrs) = 0;
    virtual SampleBlockPtr DoCreateFromId(sampleFormat srcformat, SampleBlockID id) = 0;

private:
    SampleBlockPtr Announce(SampleBlockPtr block);
};

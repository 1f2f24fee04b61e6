#pragma once

/*! One channel of samples: an ordered array of shared, immutable sample blocks with the channel's
 stored format, the widest format actually put into it, limits on block length and an append
 buffer for streaming input.

 Guarantees:
 - After every completed operation the array is consistent: the first block starts at 0, each
   block starts where the previous one ends, every record has a block and the lengths add up to
   the sample count. An edit whose result would break this throws `InconsistencyException` and
   leaves the sequence as it was. Blocks longer than the maximum, which a damaged project can hold,
   are accepted.
 - Every edit either completes or leaves the block array unchanged (storage failures propagate).
 - Whole blocks are shared, never copied, between sequences of one factory; blocks of another
   factory are copied into this one.
 - No lock of its own: callers decide which thread works on which sequence. The audio thread
   appends recorded samples while holding `AppendMutex` (taken with try_lock), and the project
   storage holds the same mutex while it writes the document. */

#include "SampleBlock.h"
#include "SampleFormat.h"
#include "SampleView.h"
#include "XMLTagHandler.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class XMLWriter;

//! The effective format (widest format of the data put in) and the stored format of a channel
class SampleFormats final
{
public:
    SampleFormats(sampleFormat effective, sampleFormat stored)
        : mStored(stored)
        , mEffective(std::min(effective, stored))
    { }
    sampleFormat Effective() const { return mEffective; }
    sampleFormat Stored() const { return mStored; }
    //! Widens the effective format, never beyond the stored one
    void UpdateEffective(sampleFormat effective)
    {
        if (effective > mEffective)
            mEffective = std::min(effective, mStored);
    }
    bool operator==(const SampleFormats&) const = default;

private:
    sampleFormat mStored;
    sampleFormat mEffective;
};

struct SequenceBlock
{
    SampleBlockPtr sb;
    sampleCount start;

    SequenceBlock Plus(sampleCount delta) const { return { sb, start + delta }; }
};

using BlockArray = std::deque<SequenceBlock>;

class Sequence final : public XMLTagHandler
{
public:
    //! A buffer of samples of one format, allocated on demand
    class SampleBuffer
    {
    public:
        SampleBuffer() = default;
        SampleBuffer(size_t count, sampleFormat format) { Allocate(count, format); }
        SampleBuffer& Allocate(size_t count, sampleFormat format)
        {
            mData.reset(new char[std::max<size_t>(1, count * SAMPLE_SIZE(format))]);
            return *this;
        }
        void Free() { mData.reset(); }
        samplePtr ptr() const { return mData.get(); }

    private:
        std::unique_ptr<char[]> mData;
    };

    using ProgressCallback = std::function<void(sampleCount)>;

    static void SetMaxDiskBlockSize(size_t bytes);
    static size_t GetMaxDiskBlockSize();
    static bool IsValidSampleFormat(long long format);
    //! Held by the project storage while it writes the document; the audio thread only tries it
    static std::mutex& AppendMutex();

    Sequence(const SampleBlockFactoryPtr& factory, SampleFormats formats);
    //! A copy for another (or the same) factory: shares the blocks when the factories agree
    Sequence(const Sequence& orig, const SampleBlockFactoryPtr& factory);
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() override;

    const SampleBlockFactoryPtr& GetFactory() const { return mpFactory; }
    SampleFormats GetSampleFormats() const { return mSampleFormats; }
    sampleCount GetNumSamples() const { return mNumSamples; }
    const BlockArray& GetBlockArray() const { return mBlock; }
    constSamplePtr GetAppendBuffer() const { return mAppendBuffer.ptr(); }
    size_t GetAppendBufferLen() const { return mAppendBufferLen; }
    //! Takes a copy of the other's waiting samples (same stored format), as a snapshot that a
    //! failed edit can go back to
    void CopyAppendBuffer(const Sequence& other);
    bool GetErrorOpening() const { return mErrorOpening; }

    size_t GetMaxBlockSize() const { return mMaxSamples; }
    size_t GetIdealBlockSize() const { return mMaxSamples; }
    size_t GetMinBlockSize() const { return mMinSamples; }

    int FindBlock(sampleCount pos) const;
    sampleCount GetBlockStart(sampleCount start) const;
    size_t GetBestBlockSize(sampleCount start) const;

    static bool Read(samplePtr buffer, sampleFormat format, const SequenceBlock& b, size_t blockRelativeStart,
        size_t len, bool mayThrow);
    bool ReadBlocks(int b, samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow) const;
    //! Positions outside the sequence read as zeros and make the answer false
    bool ReadRange(samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow = true) const;
    SampleView GetSampleView(sampleCount start, size_t length, bool mayThrow) const;

    std::pair<float, float> GetMinMax(sampleCount start, sampleCount len, bool mayThrow) const;
    float GetRMS(sampleCount start, sampleCount len, bool mayThrow) const;

    /*! Answers whether the array is consistent; logs the failure, and with mayThrow also throws
     InconsistencyException. */
    static bool ConsistencyCheck(const BlockArray& blocks, size_t maxSamples, size_t from, sampleCount numSamples,
        const wxString& whereStr, bool mayThrow = true);
    bool ConsistencyCheck(const wxString& whereStr, bool mayThrow = true) const;
    static wxString DescribeBlocks(const BlockArray& blocks, sampleCount numSamples);

    //! Installs the new array, or throws and keeps the current one; newBlock receives the old array
    void CommitIfConsistent(BlockArray&& newBlock, sampleCount numSamples, const wxString& whereStr);
    void AppendIfConsistent(BlockArray& additionalBlocks, bool replaceLast, sampleCount numSamples,
        const wxString& whereStr);

    bool KeepOnClose();

    // Appending and overwriting
    bool Append(constSamplePtr buffer, sampleFormat format, size_t len, size_t stride, sampleFormat effectiveFormat);
    //! Makes the buffered samples into blocks; when that fails they stay buffered for a retry
    void Flush();
    size_t GetIdealAppendLen() const;
    SampleBlockPtr AppendNewBlock(constSamplePtr buffer, sampleFormat format, size_t len);
    void AppendSharedBlock(const SampleBlockPtr& pBlock);
    void SetSamples(constSamplePtr buffer, sampleFormat format, sampleCount start, sampleCount len,
        sampleFormat effectiveFormat);
    void SetSilence(sampleCount s0, sampleCount len);
    bool ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progressReport = {});

    static void SplitIntoBlocks(SampleBlockFactory& factory, size_t maxSamples, sampleFormat format,
        BlockArray& list, sampleCount start, constSamplePtr buffer, size_t len);
    //! Grows buffer (and second, when it holds memory) to required samples
    static void EnsureBufferSize(
        SampleBuffer& buffer, sampleFormat format, size_t& size, size_t required, SampleBuffer* second = nullptr);

    // Copy, paste and delete
    std::unique_ptr<Sequence> Copy(const SampleBlockFactoryPtr& pFactory, sampleCount s0, sampleCount s1) const;
    void Paste(sampleCount s, const Sequence* src);
    void InsertSilence(sampleCount s0, sampleCount len);
    void Delete(sampleCount start, sampleCount len);

    static void AppendBlock(SampleBlockFactory* pFactory, sampleFormat format, BlockArray& blocks,
        sampleCount& numSamples, const SequenceBlock& b);
    static SampleBlockPtr ShareOrCopyBlock(SampleBlockFactory* pFactory, sampleFormat format, SampleBlockPtr sb);

    // The project document
    void WriteXML(XMLWriter& xmlFile) const;
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLEndTag(const std::string_view& tag) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

private:
    SampleBlockPtr DoAppend(constSamplePtr buffer, sampleFormat format, size_t len, bool coalesce);
    static void CheckOverflow(sampleCount current, sampleCount added);

    SampleBlockFactoryPtr mpFactory;
    BlockArray mBlock;
    SampleFormats mSampleFormats;
    sampleCount mNumSamples { 0 };
    size_t mMinSamples;
    size_t mMaxSamples;
    SampleBuffer mAppendBuffer;
    size_t mAppendBufferLen { 0 };
    sampleFormat mAppendEffectiveFormat { int16Sample };
    bool mErrorOpening { false };
    //! The count a document claims; the sample count itself follows the blocks as they are read,
    //! so that a document cut short still leaves a consistent sequence
    sampleCount mDocumentNumSamples { 0 };
};

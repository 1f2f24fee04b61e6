// Appending, overwriting, format conversion, copy, paste, silence and delete of a Sequence.
#include "Sequence.h"

#include "Dither.h"
#include "InconsistencyException.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <cmath>

namespace {
sampleFormat NarrowedEffective(sampleFormat effective, sampleFormat bufferFormat)
{
    return std::min(effective, bufferFormat);
}

DitherType DitherFor(sampleFormat stored, sampleFormat effective)
{
    return stored < effective ? DitherType(HighQualityDither.load()) : DitherType::none;
}
} // namespace

void Sequence::CheckOverflow(sampleCount current, sampleCount added)
{
    if (current.as_double() + added.as_double() > 9223372036854775808.0)
        THROW_INCONSISTENCY_EXCEPTION;
}

size_t Sequence::GetIdealAppendLen() const
{
    if (mBlock.empty())
        return mMaxSamples;
    const size_t lastBlockLen = mBlock.back().sb->GetSampleCount();
    return lastBlockLen < mMaxSamples ? mMaxSamples - lastBlockLen : mMaxSamples;
}

bool Sequence::Append(
    constSamplePtr buffer, sampleFormat format, size_t len, size_t stride, sampleFormat effectiveFormat)
{
    const sampleFormat stored = mSampleFormats.Stored();
    if (!mAppendBuffer.ptr())
        mAppendBuffer.Allocate(mMaxSamples, stored);
    const sampleFormat eff = NarrowedEffective(effectiveFormat, format);
    size_t ideal = GetIdealAppendLen();
    bool result = false;
    while (true) {
        if (mAppendBufferLen >= ideal) {
            DoAppend(mAppendBuffer.ptr(), stored, ideal, true);
            mSampleFormats.UpdateEffective(mAppendEffectiveFormat);
            const size_t rest = mAppendBufferLen - ideal;
            memmove(mAppendBuffer.ptr(), mAppendBuffer.ptr() + ideal * SAMPLE_SIZE(stored), rest * SAMPLE_SIZE(stored));
            mAppendBufferLen = rest;
            ideal = GetIdealAppendLen();
            result = true;
        }
        if (len == 0)
            return result;
        wxASSERT(mAppendBufferLen <= mMaxSamples);
        const size_t toCopy = std::min(len, mMaxSamples - mAppendBufferLen);
        CopySamples(buffer, format, mAppendBuffer.ptr() + mAppendBufferLen * SAMPLE_SIZE(stored), stored, toCopy,
            DitherFor(stored, eff), unsigned(stride));
        mAppendEffectiveFormat = std::max(mAppendEffectiveFormat, eff);
        mAppendBufferLen += toCopy;
        buffer += toCopy * stride * SAMPLE_SIZE(format);
        len -= toCopy;
    }
}

void Sequence::CopyAppendBuffer(const Sequence& other)
{
    if (other.mAppendBufferLen == 0 || other.mSampleFormats.Stored() != mSampleFormats.Stored())
        return;
    mAppendBuffer.Allocate(std::max(mMaxSamples, other.mAppendBufferLen), mSampleFormats.Stored());
    memcpy(mAppendBuffer.ptr(), other.mAppendBuffer.ptr(), other.mAppendBufferLen * SAMPLE_SIZE(mSampleFormats.Stored()));
    mAppendBufferLen = other.mAppendBufferLen;
    mAppendEffectiveFormat = other.mAppendEffectiveFormat;
}

void Sequence::Flush()
{
    if (mAppendBufferLen == 0)
        return;
    // Only a completed append releases the buffer: after a storage failure the samples stay
    // buffered and the next Flush or Append tries again.
    DoAppend(mAppendBuffer.ptr(), mSampleFormats.Stored(), mAppendBufferLen, true);
    mSampleFormats.UpdateEffective(mAppendEffectiveFormat);
    mAppendBufferLen = 0;
    mAppendBuffer.Free();
    mAppendEffectiveFormat = int16Sample;
}

SampleBlockPtr Sequence::DoAppend(constSamplePtr buffer, sampleFormat format, size_t len, bool coalesce)
{
    if (len == 0)
        return {};
    CheckOverflow(mNumSamples, sampleCount(len));
    auto& factory = *mpFactory;
    const sampleFormat stored = mSampleFormats.Stored();
    BlockArray newBlock;
    sampleCount newNumSamples = mNumSamples;
    // Scratch only for merging into the last block or converting; allocated when first needed
    SampleBuffer buffer2;
    bool replaceLast = false;
    SampleBlockPtr result;

    // Fill a short last block first; a last block over the maximum (a damaged project with a
    // lowered maximum) is never merged with more
    if (coalesce && !mBlock.empty()) {
        const auto& lastBlock = mBlock.back();
        const size_t length = lastBlock.sb->GetSampleCount();
        if (length < mMinSamples && length < mMaxSamples) {
            const size_t addLen = std::min(mMaxSamples - length, len);
            buffer2.Allocate(mMaxSamples, stored);
            Read(buffer2.ptr(), stored, lastBlock, 0, length, true);
            CopySamples(buffer, format, buffer2.ptr() + length * SAMPLE_SIZE(stored), stored, addLen, DitherType::none);
            const size_t newLastBlockLen = length + addLen;
            newBlock.push_back({ factory.Create(buffer2.ptr(), newLastBlockLen, stored), lastBlock.start });
            len -= addLen;
            newNumSamples += addLen;
            buffer += addLen * SAMPLE_SIZE(format);
            replaceLast = true;
        }
    }
    while (len > 0) {
        const size_t idealSamples = GetIdealBlockSize();
        const size_t addedLen = std::min(idealSamples, len);
        SampleBlockPtr pBlock;
        if (format == stored) {
            pBlock = factory.Create(buffer, addedLen, stored);
            wxASSERT(coalesce || !result);
            result = pBlock;
        } else {
            if (!buffer2.ptr())
                buffer2.Allocate(mMaxSamples, stored);
            CopySamples(buffer, format, buffer2.ptr(), stored, addedLen, DitherType::none);
            pBlock = factory.Create(buffer2.ptr(), addedLen, stored);
        }
        newBlock.push_back({ pBlock, newNumSamples });
        buffer += addedLen * SAMPLE_SIZE(format);
        newNumSamples += addedLen;
        len -= addedLen;
    }
    AppendIfConsistent(newBlock, replaceLast, newNumSamples, wxT("Append"));
    return result;
}

SampleBlockPtr Sequence::AppendNewBlock(constSamplePtr buffer, sampleFormat format, size_t len)
{
    auto result = DoAppend(buffer, format, len, false);
    mSampleFormats.UpdateEffective(format);
    return result;
}

void Sequence::AppendSharedBlock(const SampleBlockPtr& pBlock)
{
    const auto len = pBlock->GetSampleCount();
    CheckOverflow(mNumSamples, sampleCount(len));
    BlockArray newBlock { { pBlock, mNumSamples } };
    AppendIfConsistent(newBlock, false, mNumSamples + len, wxT("Append"));
}

void Sequence::EnsureBufferSize(
    SampleBuffer& buffer, sampleFormat format, size_t& size, size_t required, SampleBuffer* second)
{
    if (size >= required)
        return;
    buffer.Allocate(required, format);
    // Only a buffer that is in use grows; one that was never needed stays unallocated
    if (second && second->ptr())
        second->Allocate(required, format);
    if (!buffer.ptr())
        THROW_INCONSISTENCY_EXCEPTION;
    size = required;
}

void Sequence::SplitIntoBlocks(SampleBlockFactory& factory, size_t maxSamples, sampleFormat format, BlockArray& list,
    sampleCount start, constSamplePtr buffer, size_t len)
{
    if (len == 0)
        return;
    const size_t num = (len + maxSamples - 1) / maxSamples;
    for (size_t i = 0; i < num; ++i) {
        const size_t offset = size_t((unsigned __int128)i * len / num);
        const size_t blockLen = size_t((unsigned __int128)(i + 1) * len / num) - offset;
        list.push_back(
            { factory.Create(buffer + offset * SAMPLE_SIZE(format), blockLen, format), start + sampleCount(offset) });
    }
}

void Sequence::SetSamples(
    constSamplePtr buffer, sampleFormat format, sampleCount start, sampleCount len, sampleFormat effectiveFormat)
{
    if (start < 0 || len < 0 || start + len > mNumSamples)
        THROW_INCONSISTENCY_EXCEPTION;
    if (len == 0)
        return;
    const sampleFormat stored = mSampleFormats.Stored();
    const sampleFormat eff = NarrowedEffective(effectiveFormat, format);
    auto& factory = *mpFactory;

    size_t tempSize = mMaxSamples;
    SampleBuffer scratch(tempSize, stored);
    SampleBuffer temp;
    if (buffer && format != stored)
        temp.Allocate(tempSize, stored);

    int b = FindBlock(start);
    BlockArray newBlock(mBlock.begin(), mBlock.begin() + b);
    for (const int numBlocks = int(mBlock.size()); b < numBlocks && len > 0; ++b) {
        newBlock.push_back(mBlock[b]);
        auto& block = newBlock.back();
        const auto bstart = (start - block.start).as_size_t();
        const auto fileLength = block.sb->GetSampleCount();
        const size_t blen = std::min<sampleCount>(len, sampleCount(fileLength - std::min(bstart, fileLength))).as_size_t();
        wxASSERT(blen == 0 || bstart + blen <= fileLength);
        // Buffers follow the real block length, which a damaged project can make over the maximum
        EnsureBufferSize(scratch, stored, tempSize, fileLength, &temp);

        constSamplePtr useBuffer = buffer;
        if (buffer && format != stored) {
            CopySamples(buffer, format, temp.ptr(), stored, blen, DitherFor(stored, eff));
            useBuffer = temp.ptr();
        }
        if (bstart > 0 || blen < fileLength) {
            Read(scratch.ptr(), stored, block, 0, fileLength, true);
            if (useBuffer)
                memcpy(scratch.ptr() + bstart * SAMPLE_SIZE(stored), useBuffer, blen * SAMPLE_SIZE(stored));
            else
                ClearSamples(scratch.ptr(), stored, bstart, blen);
            block.sb = factory.Create(scratch.ptr(), fileLength, stored);
        } else {
            block.sb = useBuffer ? factory.Create(useBuffer, fileLength, stored) : factory.CreateSilent(fileLength, stored);
        }
        if (buffer)
            buffer += blen * SAMPLE_SIZE(format);
        len -= blen;
        start += blen;
    }
    newBlock.insert(newBlock.end(), mBlock.begin() + b, mBlock.end());
    CommitIfConsistent(std::move(newBlock), mNumSamples, wxT("SetSamples"));
    mSampleFormats.UpdateEffective(eff);
}

void Sequence::SetSilence(sampleCount s0, sampleCount len)
{
    SetSamples(nullptr, mSampleFormats.Stored(), s0, len, int16Sample);
}

bool Sequence::ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progressReport)
{
    const sampleFormat oldFormat = mSampleFormats.Stored();
    if (format == oldFormat)
        return false;
    if (mBlock.empty()) {
        mSampleFormats = SampleFormats(int16Sample, format);
        return true;
    }
    const SampleFormats oldFormats = mSampleFormats;
    const size_t oldMinSamples = mMinSamples, oldMaxSamples = mMaxSamples;
    try {
        mSampleFormats = SampleFormats(std::min(oldFormats.Effective(), format), format);
        mMaxSamples = (GetMaxDiskBlockSize() / SAMPLE_SIZE(format)) & ~size_t(1);
        mMinSamples = mMaxSamples / 2;

        const DitherType dither = format < oldFormats.Effective() ? DitherType(HighQualityDither.load()) : DitherType::none;
        BlockArray newBlockArray;
        size_t bufferSize = oldMaxSamples;
        SampleBuffer bufferOld(bufferSize, oldFormat);
        SampleBuffer bufferNew(bufferSize, format);
        for (const auto& oldBlock : mBlock) {
            const auto& oldBlockFile = oldBlock.sb;
            const size_t len = oldBlockFile->GetSampleCount();
            if (len > bufferSize) {
                size_t newSize = bufferSize;
                EnsureBufferSize(bufferOld, oldFormat, bufferSize, len);
                EnsureBufferSize(bufferNew, format, newSize, len);
            }
            Read(bufferOld.ptr(), oldFormat, oldBlock, 0, len, true);
            CopySamples(bufferOld.ptr(), oldFormat, bufferNew.ptr(), format, len, dither);
            SplitIntoBlocks(*mpFactory, mMaxSamples, format, newBlockArray, oldBlock.start, bufferNew.ptr(), len);
            if (progressReport)
                progressReport(sampleCount(len));
        }
        CommitIfConsistent(std::move(newBlockArray), mNumSamples, wxT("Sequence::ConvertToSampleFormat()"));
    } catch (...) {
        mSampleFormats = oldFormats;
        mMinSamples = oldMinSamples;
        mMaxSamples = oldMaxSamples;
        throw;
    }
    return true;
}

SampleBlockPtr Sequence::ShareOrCopyBlock(SampleBlockFactory* pFactory, sampleFormat format, SampleBlockPtr sb)
{
    if (!pFactory)
        return sb;
    const auto len = sb->GetSampleCount();
    SampleBuffer buffer(len, format);
    sb->ReadSamples(buffer.ptr(), format, 0, len, true);
    return pFactory->Create(buffer.ptr(), len, format);
}

void Sequence::AppendBlock(SampleBlockFactory* pFactory, sampleFormat format, BlockArray& mBlock,
    sampleCount& mNumSamples, const SequenceBlock& b)
{
    CheckOverflow(mNumSamples, sampleCount(b.sb->GetSampleCount()));
    auto sb = ShareOrCopyBlock(pFactory, format, b.sb);
    const auto length = sb->GetSampleCount();
    mBlock.push_back({ std::move(sb), mNumSamples });
    mNumSamples += length;
}

std::unique_ptr<Sequence> Sequence::Copy(const SampleBlockFactoryPtr& pFactory, sampleCount s0, sampleCount s1) const
{
    auto dest = std::make_unique<Sequence>(pFactory, mSampleFormats);
    if (s0 >= s1 || s0 >= mNumSamples || s1 < 0)
        return dest;
    if (s0 < 0 || s1 > mNumSamples)
        THROW_INCONSISTENCY_EXCEPTION;

    const sampleFormat stored = mSampleFormats.Stored();
    int b0 = FindBlock(s0);
    const int b1 = FindBlock(s1 - 1);
    wxASSERT(b0 >= 0 && b0 < int(mBlock.size()) && b1 < int(mBlock.size()) && b0 <= b1);

    // The part of the first block, when the range begins inside it
    if (s0 != mBlock[b0].start) {
        const auto& block = mBlock[b0];
        const auto blockEnd = block.start + block.sb->GetSampleCount();
        const size_t numSamples = (std::min(s1, blockEnd) - s0).as_size_t();
        SampleBuffer buffer(numSamples, stored);
        ReadBlocks(b0, buffer.ptr(), stored, s0, numSamples, true);
        // What appending and flushing would do, without the copy into an append buffer
        dest->DoAppend(buffer.ptr(), stored, numSamples, true);
        dest->mSampleFormats.UpdateEffective(mSampleFormats.Effective());
        ++b0;
    }

    SampleBlockFactory* useFactory = pFactory == mpFactory ? nullptr : pFactory.get();
    for (int bb = b0; bb < b1; ++bb)
        AppendBlock(useFactory, stored, dest->mBlock, dest->mNumSamples, mBlock[bb]);

    if (b1 >= b0) {
        const auto& block = mBlock[b1];
        const size_t numSamples = (s1 - block.start).as_size_t();
        if (numSamples < block.sb->GetSampleCount()) {
            SampleBuffer buffer(numSamples, stored);
            Read(buffer.ptr(), stored, block, 0, numSamples, true);
            dest->DoAppend(buffer.ptr(), stored, numSamples, true);
            dest->mSampleFormats.UpdateEffective(mSampleFormats.Effective());
        } else
            AppendBlock(useFactory, stored, dest->mBlock, dest->mNumSamples, block);
    }
    dest->ConsistencyCheck(wxT("Sequence::Copy()"));
    return dest;
}

void Sequence::Paste(sampleCount s, const Sequence* src)
{
    if (s < 0 || s > mNumSamples) {
        wxLogError(wxT("Sequence::Paste: sampleCount s %lld is < 0 or > mNumSamples %lld)."), s.as_long_long(),
            mNumSamples.as_long_long());
        THROW_INCONSISTENCY_EXCEPTION;
    }
    if (mNumSamples.as_double() + src->mNumSamples.as_double() > 9223372036854775808.0) {
        wxLogError(wxT("Sequence::Paste: mNumSamples %lld + src->mNumSamples %lld would overflow."),
            mNumSamples.as_long_long(), src->mNumSamples.as_long_long());
        THROW_INCONSISTENCY_EXCEPTION;
    }
    const sampleFormat stored = mSampleFormats.Stored();
    if (src->mSampleFormats.Stored() != stored) {
        wxLogError(wxT("Sequence::Paste: Sample format to be pasted, %s, does not match destination format, %s."),
            SampleFormatName(src->mSampleFormats.Stored()).TranslatedWxString(),
            SampleFormatName(stored).TranslatedWxString());
        THROW_INCONSISTENCY_EXCEPTION;
    }

    const BlockArray& srcBlock = src->mBlock;
    const sampleCount addedLen = src->mNumSamples;
    const size_t srcNumBlocks = srcBlock.size();
    if (addedLen == 0 || srcNumBlocks == 0)
        return;

    const size_t numBlocks = mBlock.size();
    SampleBlockFactory* useFactory = src->mpFactory == mpFactory ? nullptr : mpFactory.get();
    auto& factory = *mpFactory;

    if (numBlocks == 0 || (s == mNumSamples && mBlock.back().sb->GetSampleCount() >= mMinSamples)) {
        // Whole blocks go to the end: shared, nothing read or written
        BlockArray newBlock(mBlock);
        sampleCount samples = mNumSamples;
        for (const auto& block : srcBlock)
            AppendBlock(useFactory, stored, newBlock, samples, block);
        CommitIfConsistent(std::move(newBlock), samples, wxT("Paste branch one"));
        mSampleFormats.UpdateEffective(src->mSampleFormats.Effective());
        return;
    }

    const int b = (s == mNumSamples) ? int(mBlock.size()) - 1 : FindBlock(s);
    wxASSERT(b >= 0 && b < int(numBlocks));
    const SequenceBlock* const pBlock = &mBlock[b];
    const size_t length = pBlock->sb->GetSampleCount();
    const size_t splitPoint = (s - pBlock->start).as_size_t();
    const size_t added = addedLen.as_size_t();

    if (length + added <= mMaxSamples) {
        // The result fits in one block: rewrite block b alone
        SampleBuffer buffer(length + added, stored);
        Read(buffer.ptr(), stored, *pBlock, 0, splitPoint, true);
        src->ReadBlocks(0, buffer.ptr() + splitPoint * SAMPLE_SIZE(stored), stored, 0, added, true);
        Read(buffer.ptr() + (splitPoint + added) * SAMPLE_SIZE(stored), stored, *pBlock, splitPoint,
            length - splitPoint, true);
        BlockArray newBlock(mBlock.begin(), mBlock.begin() + b);
        newBlock.push_back({ factory.Create(buffer.ptr(), length + added, stored), pBlock->start });
        for (size_t i = b + 1; i < numBlocks; ++i)
            newBlock.push_back(mBlock[i].Plus(addedLen));
        CommitIfConsistent(std::move(newBlock), mNumSamples + addedLen, wxT("Paste branch two"));
        mSampleFormats.UpdateEffective(src->mSampleFormats.Effective());
        return;
    }

    BlockArray newBlock(mBlock.begin(), mBlock.begin() + b);
    if (srcNumBlocks <= 4) {
        const size_t sum = length + added;
        SampleBuffer sumBuffer(sum, stored);
        Read(sumBuffer.ptr(), stored, *pBlock, 0, splitPoint, true);
        src->ReadBlocks(0, sumBuffer.ptr() + splitPoint * SAMPLE_SIZE(stored), stored, 0, added, true);
        Read(sumBuffer.ptr() + (splitPoint + added) * SAMPLE_SIZE(stored), stored, *pBlock, splitPoint,
            length - splitPoint, true);
        SplitIntoBlocks(factory, mMaxSamples, stored, newBlock, pBlock->start, sumBuffer.ptr(), sum);
    } else {
        // Only the two blocks at each edge of the source are read; the middle ones are shared
        const size_t srcFirstTwoLen = srcBlock[0].sb->GetSampleCount() + srcBlock[1].sb->GetSampleCount();
        const size_t leftLen = splitPoint + srcFirstTwoLen;
        const SequenceBlock& penultimate = srcBlock[srcNumBlocks - 2];
        const size_t srcLastTwoLen = penultimate.sb->GetSampleCount() + srcBlock[srcNumBlocks - 1].sb->GetSampleCount();
        const size_t rightSplit = length - splitPoint;
        const size_t rightLen = rightSplit + srcLastTwoLen;

        SampleBuffer sampleBuffer(std::max(leftLen, rightLen), stored);
        Read(sampleBuffer.ptr(), stored, *pBlock, 0, splitPoint, true);
        src->ReadBlocks(0, sampleBuffer.ptr() + splitPoint * SAMPLE_SIZE(stored), stored, 0, srcFirstTwoLen, true);
        SplitIntoBlocks(factory, mMaxSamples, stored, newBlock, pBlock->start, sampleBuffer.ptr(), leftLen);

        for (size_t i = 2; i < srcNumBlocks - 2; ++i) {
            const SequenceBlock& block = srcBlock[i];
            newBlock.push_back({ ShareOrCopyBlock(useFactory, stored, block.sb), block.start + s });
        }

        const auto lastStart = penultimate.start;
        src->ReadBlocks(int(srcNumBlocks - 2), sampleBuffer.ptr(), stored, lastStart, srcLastTwoLen, true);
        Read(sampleBuffer.ptr() + srcLastTwoLen * SAMPLE_SIZE(stored), stored, *pBlock, splitPoint, rightSplit, true);
        SplitIntoBlocks(factory, mMaxSamples, stored, newBlock, s + lastStart, sampleBuffer.ptr(), rightLen);
    }
    for (size_t i = b + 1; i < numBlocks; ++i)
        newBlock.push_back(mBlock[i].Plus(addedLen));
    CommitIfConsistent(std::move(newBlock), mNumSamples + addedLen, wxT("Paste branch three"));
    mSampleFormats.UpdateEffective(src->mSampleFormats.Effective());
}

void Sequence::InsertSilence(sampleCount s0, sampleCount len)
{
    CheckOverflow(mNumSamples, len);
    if (len <= 0)
        return;
    Sequence sTrack(mpFactory, mSampleFormats);
    const auto idealSamples = GetIdealBlockSize();
    const sampleFormat stored = mSampleFormats.Stored();
    sampleCount pos = 0;
    if (len >= sampleCount(idealSamples)) {
        // Every whole-size record of the silence shares one block
        auto silentFile = mpFactory->CreateSilent(idealSamples, stored);
        while (len >= sampleCount(idealSamples)) {
            sTrack.mBlock.push_back({ silentFile, pos });
            pos += idealSamples;
            len -= idealSamples;
        }
    }
    if (len > 0) {
        sTrack.mBlock.push_back({ mpFactory->CreateSilent(len.as_size_t(), stored), pos });
        pos += len;
    }
    sTrack.mNumSamples = pos;
    Paste(s0, &sTrack);
}

void Sequence::Delete(sampleCount start, sampleCount len)
{
    if (len == 0)
        return;
    if (len < 0 || start < 0 || start + len > mNumSamples)
        THROW_INCONSISTENCY_EXCEPTION;

    const sampleFormat stored = mSampleFormats.Stored();
    auto& factory = *mpFactory;
    const size_t numBlocks = mBlock.size();
    int b0 = FindBlock(start);
    int b1 = FindBlock(start + len - 1);

    // Buffers follow the real block lengths, which a damaged project can make over the maximum
    size_t scratchSize = mMaxSamples + mMinSamples;
    SampleBuffer scratch(scratchSize, stored);

    if (b0 == b1) {
        const auto& block = mBlock[b0];
        const size_t length = block.sb->GetSampleCount();
        if (sampleCount(length) - len >= sampleCount(mMinSamples)) {
            const size_t pos = (start - block.start).as_size_t();
            wxASSERT(len < sampleCount(length));
            const size_t newLen = length - len.as_size_t();
            EnsureBufferSize(scratch, stored, scratchSize, newLen);
            Read(scratch.ptr(), stored, block, 0, pos, true);
            Read(scratch.ptr() + pos * SAMPLE_SIZE(stored), stored, block, pos + len.as_size_t(), newLen - pos, true);
            BlockArray newBlock(mBlock.begin(), mBlock.begin() + b0);
            newBlock.push_back({ factory.Create(scratch.ptr(), newLen, stored), block.start });
            for (size_t j = b0 + 1; j < numBlocks; ++j)
                newBlock.push_back(mBlock[j].Plus(-len));
            CommitIfConsistent(std::move(newBlock), mNumSamples - len, wxT("Delete - branch one"));
            return;
        }
    }

    BlockArray newBlock(mBlock.begin(), mBlock.begin() + b0);

    // The leftover before the range: a block of its own, or merged with the block before
    {
        const auto& preBlock = mBlock[b0];
        const size_t preBufferLen = (start - preBlock.start).as_size_t();
        if (preBufferLen) {
            if (preBufferLen >= mMinSamples || b0 == 0) {
                EnsureBufferSize(scratch, stored, scratchSize, preBufferLen);
                Read(scratch.ptr(), stored, preBlock, 0, preBufferLen, true);
                newBlock.push_back({ factory.Create(scratch.ptr(), preBufferLen, stored), preBlock.start });
            } else {
                const auto& prepreBlock = mBlock[b0 - 1];
                const size_t prepreLen = prepreBlock.sb->GetSampleCount();
                const size_t sum = prepreLen + preBufferLen;
                EnsureBufferSize(scratch, stored, scratchSize, sum);
                Read(scratch.ptr(), stored, prepreBlock, 0, prepreLen, true);
                Read(scratch.ptr() + prepreLen * SAMPLE_SIZE(stored), stored, preBlock, 0, preBufferLen, true);
                newBlock.pop_back();
                SplitIntoBlocks(factory, mMaxSamples, stored, newBlock, prepreBlock.start, scratch.ptr(), sum);
            }
        }
    }

    // The leftover after the range: a block of its own, or merged with the block after
    {
        const auto& postBlock = mBlock[b1];
        const size_t postBufferLen
            = ((postBlock.start + postBlock.sb->GetSampleCount()) - (start + len)).as_size_t();
        if (postBufferLen) {
            if (postBufferLen >= mMinSamples || b1 == int(numBlocks) - 1) {
                EnsureBufferSize(scratch, stored, scratchSize, postBufferLen);
                const size_t pos = (start + len - postBlock.start).as_size_t();
                Read(scratch.ptr(), stored, postBlock, pos, postBufferLen, true);
                newBlock.push_back({ factory.Create(scratch.ptr(), postBufferLen, stored), start });
            } else {
                const auto& postpostBlock = mBlock[b1 + 1];
                const size_t postpostLen = postpostBlock.sb->GetSampleCount();
                const size_t sum = postpostLen + postBufferLen;
                EnsureBufferSize(scratch, stored, scratchSize, sum);
                const size_t pos = (start + len - postBlock.start).as_size_t();
                Read(scratch.ptr(), stored, postBlock, pos, postBufferLen, true);
                Read(scratch.ptr() + postBufferLen * SAMPLE_SIZE(stored), stored, postpostBlock, 0, postpostLen, true);
                SplitIntoBlocks(factory, mMaxSamples, stored, newBlock, start, scratch.ptr(), sum);
                ++b1;
            }
        }
    }

    for (size_t i = b1 + 1; i < numBlocks; ++i)
        newBlock.push_back(mBlock[i].Plus(-len));
    CommitIfConsistent(std::move(newBlock), mNumSamples - len, wxT("Delete - branch two"));
}

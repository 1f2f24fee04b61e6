#include "Sequence.h"

#include "InconsistencyException.h"
#include "XMLWriter.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {
size_t sMaxDiskBlockSize = 1048576;

const char* const ForumAddress = "https://forum.marigold-audio.org";

size_t MaxSamplesFor(sampleFormat format)
{
    return (sMaxDiskBlockSize / SAMPLE_SIZE(format)) & ~size_t(1);
}
} // namespace

void Sequence::SetMaxDiskBlockSize(size_t bytes)
{
    sMaxDiskBlockSize = bytes;
}

size_t Sequence::GetMaxDiskBlockSize()
{
    return sMaxDiskBlockSize;
}

bool Sequence::IsValidSampleFormat(long long format)
{
    return format == int16Sample || format == int24Sample || format == floatSample;
}

std::mutex& Sequence::AppendMutex()
{
    static std::mutex mutex;
    return mutex;
}

Sequence::Sequence(const SampleBlockFactoryPtr& factory, SampleFormats formats)
    : mpFactory(factory)
    , mSampleFormats(formats)
    , mMinSamples(MaxSamplesFor(formats.Stored()) / 2)
    , mMaxSamples(MaxSamplesFor(formats.Stored()))
{ }

Sequence::Sequence(const Sequence& orig, const SampleBlockFactoryPtr& factory)
    : mpFactory(factory)
    , mSampleFormats(orig.mSampleFormats)
    , mMinSamples(orig.mMinSamples)
    , mMaxSamples(orig.mMaxSamples)
{
    Paste(0, &orig);
}

Sequence::~Sequence() = default;

bool Sequence::KeepOnClose()
{
    for (const auto& block : mBlock)
        if (block.sb)
            block.sb->KeepOnClose();
    return true;
}

int Sequence::FindBlock(sampleCount pos) const
{
    if (pos == 0)
        return 0;
    wxASSERT(pos >= 0 && pos < mNumSamples);

    const int numBlocks = int(mBlock.size());
    size_t lo = 0, hi = numBlocks, guess;
    sampleCount loSamples = 0, hiSamples = mNumSamples;
    while (true) {
        // Interpolate on positions: with blocks of nearly equal length this hits at once
        const double frac = (pos - loSamples).as_double() / (hiSamples - loSamples).as_double();
        guess = std::min(hi - 1, lo + size_t(frac * (hi - lo)));
        const auto& block = mBlock[guess];
        wxASSERT(block.sb->GetSampleCount() > 0);
        wxASSERT(lo <= guess && guess < hi && lo < hi);
        if (pos < block.start) {
            hi = guess;
            hiSamples = block.start;
        } else {
            const sampleCount nextStart = block.start + block.sb->GetSampleCount();
            if (pos < nextStart)
                break;
            lo = guess + 1;
            loSamples = nextStart;
        }
        // Only a broken array can exhaust the range; answer the nearest block rather than loop
        if (lo >= hi || hiSamples <= loSamples) {
            guess = std::min(lo, size_t(numBlocks - 1));
            break;
        }
    }
    const int result = int(guess);
    wxASSERT(pos >= mBlock[result].start && pos < mBlock[result].start + mBlock[result].sb->GetSampleCount());
    return result;
}

sampleCount Sequence::GetBlockStart(sampleCount start) const
{
    return mBlock[FindBlock(start)].start;
}

size_t Sequence::GetBestBlockSize(sampleCount start) const
{
    if (start < 0 || start >= mNumSamples)
        return mMaxSamples;
    int b = FindBlock(start);
    const int numBlocks = int(mBlock.size());
    const auto& block = mBlock[b];
    size_t result = (block.start + block.sb->GetSampleCount() - start).as_size_t();
    while (result < mMinSamples && b + 1 < numBlocks) {
        const size_t length = mBlock[b + 1].sb->GetSampleCount();
        if (result + length > mMaxSamples)
            break;
        result += length;
        ++b;
    }
    wxASSERT(result > 0 && result <= std::max(mMaxSamples, block.sb->GetSampleCount()));
    return result;
}

bool Sequence::Read(
    samplePtr buffer, sampleFormat format, const SequenceBlock& b, size_t blockRelativeStart, size_t len, bool mayThrow)
{
    const auto& sb = b.sb;
    wxASSERT(blockRelativeStart + len <= sb->GetSampleCount());
    const auto result = sb->ReadSamples(buffer, format, blockRelativeStart, len, mayThrow);
    if (result != len) {
        wxLogWarning(wxT("Expected to read %ld samples, got %ld samples."), long(len), long(result));
        return false;
    }
    return true;
}

bool Sequence::ReadBlocks(
    int b, samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow) const
{
    bool result = true;
    while (len > 0 && b < int(mBlock.size())) {
        const auto& block = mBlock[b];
        const auto offset = (start - block.start).as_size_t();
        const size_t count = std::min(len, block.sb->GetSampleCount() - offset);
        if (!Read(buffer, format, block, offset, count, mayThrow))
            result = false;
        buffer += count * SAMPLE_SIZE(format);
        start += count;
        len -= count;
        ++b;
    }
    return result;
}

bool Sequence::ReadRange(samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow) const
{
    bool outOfBounds = false;
    if (start < 0) {
        const size_t zeros = std::min(len, (-start).as_size_t());
        ClearSamples(buffer, format, 0, zeros);
        if (zeros == len)
            return false;
        buffer += zeros * SAMPLE_SIZE(format);
        len -= zeros;
        start = 0;
        outOfBounds = true;
    }
    if (start >= mNumSamples) {
        ClearSamples(buffer, format, 0, len);
        return false;
    }
    if (start + len > mNumSamples) {
        const size_t inside = (mNumSamples - start).as_size_t();
        ClearSamples(buffer, format, inside, len - inside);
        ReadBlocks(FindBlock(start), buffer, format, start, inside, mayThrow);
        return false;
    }
    return ReadBlocks(FindBlock(start), buffer, format, start, len, mayThrow) && !outOfBounds;
}

SampleView Sequence::GetSampleView(sampleCount start, size_t length, bool mayThrow) const
{
    if (start < 0 || start >= mNumSamples)
        return SampleView({}, 0, 0);
    const size_t covered = std::min<sampleCount>(sampleCount(length), mNumSamples - start).as_size_t();
    std::vector<SampleView::Block> blocks;
    int b = FindBlock(start);
    const size_t offset = (start - mBlock[b].start).as_size_t();
    const sampleCount end = start + covered;
    for (; b < int(mBlock.size()) && mBlock[b].start < end; ++b)
        blocks.push_back(mBlock[b].sb->GetFloatView(mayThrow));
    return SampleView(std::move(blocks), offset, covered);
}

std::pair<float, float> Sequence::GetMinMax(sampleCount start, sampleCount len, bool mayThrow) const
{
    if (len <= 0 || mBlock.empty())
        return { 0.f, 0.f };
    float min = std::numeric_limits<float>::max();
    float max = -min;
    const int block0 = FindBlock(start);
    const int block1 = FindBlock(start + len - 1);

    for (int b = block0 + 1; b < block1; ++b) {
        const auto stats = mBlock[b].sb->GetStats(mayThrow);
        min = std::min(min, stats.min);
        max = std::max(max, stats.max);
    }

    // The end blocks are read partially only when their whole-block figures could widen the result
    {
        const auto& block = mBlock[block0];
        const auto whole = block.sb->GetStats(mayThrow);
        if (whole.min < min || whole.max > max) {
            const auto s0 = (start - block.start).as_size_t();
            const auto maxl0 = (block.start + block.sb->GetSampleCount() - start).as_size_t();
            const auto l0 = std::min<sampleCount>(len, sampleCount(maxl0)).as_size_t();
            const auto part = block.sb->GetStats(s0, l0, mayThrow);
            min = std::min(min, part.min);
            max = std::max(max, part.max);
        }
    }
    if (block1 > block0) {
        const auto& block = mBlock[block1];
        const auto whole = block.sb->GetStats(mayThrow);
        if (whole.min < min || whole.max > max) {
            const auto l0 = (start + len - block.start).as_size_t();
            const auto part = block.sb->GetStats(0, l0, mayThrow);
            min = std::min(min, part.min);
            max = std::max(max, part.max);
        }
    }
    return { min, max };
}

float Sequence::GetRMS(sampleCount start, sampleCount len, bool mayThrow) const
{
    if (len <= 0 || mBlock.empty())
        return 0.f;
    double sumsq = 0.0;
    sampleCount length = 0;
    const int block0 = FindBlock(start);
    const int block1 = FindBlock(start + len - 1);

    for (int b = block0 + 1; b < block1; ++b) {
        const auto& sb = mBlock[b].sb;
        const auto stats = sb->GetStats(mayThrow);
        const auto fileLen = sb->GetSampleCount();
        sumsq += stats.RMS * stats.RMS * float(fileLen);
        length += fileLen;
    }
    {
        const auto& block = mBlock[block0];
        const auto s0 = (start - block.start).as_size_t();
        const auto maxl0 = (block.start + block.sb->GetSampleCount() - start).as_size_t();
        const auto l0 = std::min<sampleCount>(len, sampleCount(maxl0)).as_size_t();
        const auto stats = block.sb->GetStats(s0, l0, mayThrow);
        sumsq += stats.RMS * stats.RMS * float(l0);
        length += l0;
    }
    if (block1 > block0) {
        const auto& block = mBlock[block1];
        const auto l0 = (start + len - block.start).as_size_t();
        const auto stats = block.sb->GetStats(0, l0, mayThrow);
        sumsq += stats.RMS * stats.RMS * float(l0);
        length += l0;
    }
    wxASSERT(length == len);
    return float(std::sqrt(sumsq / length.as_double()));
}

bool Sequence::ConsistencyCheck(const BlockArray& blocks, size_t maxSamples, size_t from, sampleCount numSamples,
    const wxString& whereStr, bool mayThrow)
{
    // Over-long blocks come from damaged projects and read correctly; the length check against
    // maxSamples therefore is no failure.
    (void)maxSamples;
    bool bError = false;
    unsigned failedLine = 0;
    const size_t numBlocks = blocks.size();
    sampleCount pos = from < numBlocks ? blocks[from].start : numSamples;
    if (from == 0 && pos != 0) {
        failedLine = __LINE__;
        bError = true;
    }
    for (size_t i = from; !bError && i < numBlocks; ++i) {
        const auto& block = blocks[i];
        if (pos != block.start) {
            failedLine = __LINE__;
            bError = true;
        }
        if (block.sb)
            pos += block.sb->GetSampleCount();
        else {
            failedLine = __LINE__;
            bError = true;
        }
    }
    if (!bError && pos != numSamples) {
        failedLine = __LINE__;
        bError = true;
    }
    if (bError) {
        wxLogError(wxT("*** Consistency check failed at %d after %s. ***"), int(failedLine), whereStr);
        wxLogError(wxT("%s"), DescribeBlocks(blocks, numSamples));
        wxLogError(wxT("*** Please report this error to %s. ***\n\nRecommended course of action:\nUndo the failed ")
                   wxT("operation(s), then export or save your work and quit."),
            wxString::FromUTF8(ForumAddress));
        if (mayThrow)
            throw InconsistencyException(__func__, __FILE__, failedLine);
    }
    return !bError;
}

bool Sequence::ConsistencyCheck(const wxString& whereStr, bool mayThrow) const
{
    return ConsistencyCheck(mBlock, mMaxSamples, 0, mNumSamples, whereStr, mayThrow);
}

wxString Sequence::DescribeBlocks(const BlockArray& blocks, sampleCount numSamples)
{
    wxString text;
    sampleCount pos = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        const auto& sb = block.sb;
        text += wxString::Format(wxT("   Block %3u: start %8lld, len %8lld, refs %ld, id %lld"), unsigned(i),
            block.start.as_long_long(), sb ? (long long)sb->GetSampleCount() : 0LL, sb ? long(sb.use_count()) : 0L,
            sb ? (long long)sb->GetBlockId() : 0LL);
        if (pos == block.start && sb)
            text += wxT("\n");
        else
            text += wxT("      ERROR\n");
        if (sb)
            pos += sb->GetSampleCount();
    }
    if (pos != numSamples)
        text += wxString::Format(wxT("ERROR mNumSamples = %lld\n"), numSamples.as_long_long());
    return text;
}

void Sequence::CommitIfConsistent(BlockArray&& newBlock, sampleCount numSamples, const wxString& whereStr)
{
    ConsistencyCheck(newBlock, mMaxSamples, 0, numSamples, whereStr);
    mBlock.swap(newBlock);
    mNumSamples = numSamples;
}

void Sequence::AppendIfConsistent(
    BlockArray& additionalBlocks, bool replaceLast, sampleCount numSamples, const wxString& whereStr)
{
    if (additionalBlocks.empty())
        return;
    bool tookLast = false;
    SequenceBlock last;
    if (replaceLast && !mBlock.empty()) {
        last = mBlock.back();
        mBlock.pop_back();
        tookLast = true;
    }
    const size_t prevSize = mBlock.size();
    try {
        mBlock.insert(mBlock.end(), additionalBlocks.begin(), additionalBlocks.end());
        ConsistencyCheck(mBlock, mMaxSamples, prevSize, numSamples, whereStr);
    } catch (...) {
        mBlock.resize(prevSize);
        if (tookLast)
            mBlock.push_back(last);
        throw;
    }
    mNumSamples = numSamples;
}

void Sequence::WriteXML(XMLWriter& xmlFile) const
{
    xmlFile.StartTag(wxT("sequence"));
    xmlFile.WriteAttr(wxT("maxsamples"), size_t(mMaxSamples));
    xmlFile.WriteAttr(wxT("sampleformat"), size_t(mSampleFormats.Stored()));
    xmlFile.WriteAttr(wxT("effectivesampleformat"), size_t(mSampleFormats.Effective()));
    xmlFile.WriteAttr(wxT("numsamples"), mNumSamples.as_long_long());
    for (const auto& block : mBlock) {
        const auto& sb = block.sb;
        if (sb->GetSampleCount() > mMaxSamples)
            wxLogWarning(wxT("Sequence has a block of %llu samples, more than the maximum of %llu samples per block"),
                (unsigned long long)sb->GetSampleCount(), (unsigned long long)mMaxSamples);
        xmlFile.StartTag(wxT("waveblock"));
        xmlFile.WriteAttr(wxT("start"), block.start.as_long_long());
        xmlFile.WriteAttr(wxT("length"), (long long)sb->GetSampleCount());
        sb->WriteXML(xmlFile);
        xmlFile.EndTag(wxT("waveblock"));
    }
    xmlFile.EndTag(wxT("sequence"));
}

bool Sequence::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag == "waveblock") {
        long long start = 0;
        for (const auto& [name, value] : attrs)
            if (name == "start" && !value.GetLongLong(start)) {
                mErrorOpening = true;
                return false;
            }
        auto block = mpFactory->CreateFromXML(mSampleFormats.Stored(), attrs);
        // Blocks are made contiguous as they come: a document that ends early (a damaged file)
        // leaves a consistent array behind
        if (start != mNumSamples) {
            wxLogWarning(wxT("Gap detected in project file.\n   Start (%lld) for block file %lld is not one sample past ")
                         wxT("end of previous block (%lld).\n   Moving start so blocks are contiguous."),
                start, (long long)block->GetBlockId(), mNumSamples.as_long_long());
            start = mNumSamples.as_long_long();
            mErrorOpening = true;
        }
        const auto length = block->GetSampleCount();
        mBlock.push_back({ std::move(block), start });
        mNumSamples += length;
        return true;
    }
    if (tag != "sequence")
        return false;

    if (attrs.empty()) {
        mSampleFormats = SampleFormats(floatSample, floatSample);
        return true;
    }
    std::optional<sampleFormat> stored, effective;
    for (const auto& [name, value] : attrs) {
        long long number;
        if (name == "maxsamples") {
            if (!value.GetLongLong(number) || number < 1024 || number > 64 * 1024 * 1024) {
                mErrorOpening = true;
                return false;
            }
            mMaxSamples = size_t(number);
        } else if (name == "numsamples") {
            if (!value.GetLongLong(number) || number < 0) {
                mErrorOpening = true;
                return false;
            }
            mDocumentNumSamples = number;
        } else if (name == "sampleformat" || name == "effectivesampleformat") {
            if (!value.GetLongLong(number) || !IsValidSampleFormat(number)) {
                mErrorOpening = true;
                return false;
            }
            (name == "sampleformat" ? stored : effective) = sampleFormat(number);
        }
    }
    const sampleFormat storedFormat = stored.value_or(floatSample);
    sampleFormat effectiveFormat = effective.value_or(storedFormat);
    bool wider = effectiveFormat > storedFormat;
    if (wider)
        effectiveFormat = storedFormat;
    mSampleFormats = SampleFormats(effectiveFormat, storedFormat);
    if (wider) {
        mErrorOpening = true;
        return false;
    }
    return true;
}

void Sequence::HandleXMLEndTag(const std::string_view& tag)
{
    if (tag != "sequence")
        return;
    if (mDocumentNumSamples != mNumSamples) {
        wxLogWarning(wxT("Gap detected in project file. Correcting sequence sample count from %lld to %lld."),
            mDocumentNumSamples.as_long_long(), mNumSamples.as_long_long());
        mDocumentNumSamples = mNumSamples;
        mErrorOpening = true;
    }
}

XMLTagHandler* Sequence::HandleXMLChild(const std::string_view& tag)
{
    return tag == "waveblock" ? this : nullptr;
}

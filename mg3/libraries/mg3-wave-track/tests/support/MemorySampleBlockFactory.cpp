#include "MemorySampleBlockFactory.h"

#include "Dither.h"
#include "XMLWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

struct MemorySampleBlockFactory::Stored
{
    sampleFormat format;
    size_t count;
    bool silent = false;
    std::vector<char> bytes; // the samples of a 16-bit or 24-bit block; float blocks keep only floats
    std::vector<float> floats; // the samples of a float block
    std::vector<float> summary256;
    std::vector<float> summary64k;
    SampleStats stats;
};

namespace {
SampleStats StatsOf(const float* samples, size_t count)
{
    if (count == 0)
        return {};
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    double squares = 0;
    for (size_t i = 0; i < count; ++i) {
        lo = std::min(lo, samples[i]);
        hi = std::max(hi, samples[i]);
        squares += double(samples[i]) * samples[i];
    }
    return { lo, hi, float(std::sqrt(squares / count)) };
}

class MemoryBlock final : public SampleBlock
{
public:
    using Data = MemorySampleBlockFactory::Stored;

    MemoryBlock(SampleBlockID id, std::shared_ptr<const Data> stored, std::weak_ptr<MemorySampleBlockFactory> factory)
        : mId(id)
        , mData(std::move(stored))
        , mFactory(std::move(factory))
    { }


    void KeepOnClose() noexcept override { }
    SampleBlockID GetBlockId() const override { return mId; }
    std::shared_ptr<const std::vector<float>> GetFloatView(bool mayThrow) const override
    {
        try {
            Touch();
        } catch (...) {
            if (mayThrow)
                throw;
            return std::make_shared<std::vector<float>>(mData->count, 0.0f);
        }
        if (mData->silent)
            return std::make_shared<std::vector<float>>(mData->count, 0.0f);
        if (mData->format != floatSample)
            return std::make_shared<std::vector<float>>(Floats(0, mData->count));
        return { mData, &mData->floats };
    }
    sampleFormat GetSampleFormat() const override { return mData->format; }
    size_t GetSampleCount() const override { return mData->count; }
    bool GetSummary256(float* dest, size_t frameOffset, size_t numFrames) const override
    {
        if (auto factory = mFactory.lock())
            factory->CountSummaryRead(false);
        return Summary(mData->summary256, dest, frameOffset, numFrames);
    }
    bool GetSummary64k(float* dest, size_t frameOffset, size_t numFrames) const override
    {
        if (auto factory = mFactory.lock())
            factory->CountSummaryRead(true);
        return Summary(mData->summary64k, dest, frameOffset, numFrames);
    }
    size_t GetSpaceUsage() const override { return mData->silent ? 0 : mData->count * SAMPLE_SIZE(mData->format); }
    void WriteXML(XMLWriter& writer) const override { writer.WriteAttr(wxT("blockid"), static_cast<long long>(mId)); }

protected:
    size_t DoReadSamples(samplePtr dest, sampleFormat destFormat, size_t offset, size_t count) const override
    {
        Touch();
        if (auto factory = mFactory.lock())
            factory->CountSampleRead();
        if (offset > mData->count)
            return 0;
        const size_t n = std::min(count, mData->count - offset);
        if (mData->silent)
            ClearSamples(dest, destFormat, 0, n);
        else if (mData->format == floatSample)
            CopySamples(reinterpret_cast<constSamplePtr>(mData->floats.data() + offset), floatSample, dest, destFormat,
                n, DitherType::none);
        else
            CopySamples(mData->bytes.data() + offset * SAMPLE_SIZE(mData->format), mData->format, dest, destFormat, n,
                DitherType::none);
        return n;
    }
    SampleStats DoGetStats(size_t start, size_t count) const override
    {
        Touch();
        if (start >= mData->count || mData->silent)
            return {};
        count = std::min(count, mData->count - start);
        if (mData->format != floatSample) {
            const auto floats = Floats(start, count);
            return StatsOf(floats.data(), count);
        }
        return StatsOf(mData->floats.data() + start, count);
    }
    SampleStats DoGetStats() const override
    {
        Touch();
        return mData->stats;
    }

private:
    std::vector<float> Floats(size_t start, size_t count) const
    {
        std::vector<float> floats(count);
        SamplesToFloats(mData->bytes.data() + start * SAMPLE_SIZE(mData->format), mData->format, floats.data(), count);
        return floats;
    }
    void Touch() const
    {
        if (auto factory = mFactory.lock())
            factory->OnRead();
    }
    bool Summary(const std::vector<float>& summary, float* dest, size_t frameOffset, size_t numFrames) const
    {
        try {
            Touch();
        } catch (...) {
            std::fill(dest, dest + 3 * numFrames, 0.0f);
            return false;
        }
        for (size_t i = 0; i < numFrames; ++i) {
            const size_t at = 3 * (frameOffset + i);
            for (size_t k = 0; k < 3; ++k)
                dest[3 * i + k] = at + k < summary.size() ? summary[at + k] : 0.0f;
        }
        return true;
    }

    const SampleBlockID mId;
    std::shared_ptr<const Data> mData;
    std::weak_ptr<MemorySampleBlockFactory> mFactory;
};

// One pass over the samples: the 256-sample frames, then the coarse frames and the whole-block
// figures from them (RMS through the sums of squares)
struct Summaries
{
    std::vector<float> fine, coarse;
    SampleStats stats;
};

Summaries Summarise(const float* samples, size_t count)
{
    Summaries out;
    const size_t fineFrames = (count + 255) / 256;
    out.fine.resize(3 * fineFrames);
    std::vector<double> squares(fineFrames);
    for (size_t f = 0; f < fineFrames; ++f) {
        const size_t from = f * 256, n = std::min<size_t>(256, count - from);
        // Eight lanes side by side, so that the compiler can keep them in one vector register
        constexpr size_t Lanes = 8;
        float los[Lanes], his[Lanes], sums[Lanes];
        for (size_t k = 0; k < Lanes; ++k) {
            los[k] = his[k] = samples[from];
            sums[k] = 0;
        }
        const size_t whole = n / Lanes * Lanes;
        for (size_t i = 0; i < whole; i += Lanes)
            for (size_t k = 0; k < Lanes; ++k) {
                const float x = samples[from + i + k];
                los[k] = x < los[k] ? x : los[k];
                his[k] = x > his[k] ? x : his[k];
                sums[k] += x * x;
            }
        for (size_t i = whole; i < n; ++i) {
            const float x = samples[from + i];
            los[0] = std::min(los[0], x);
            his[0] = std::max(his[0], x);
            sums[0] += x * x;
        }
        float lo = los[0], hi = his[0], sum = 0;
        for (size_t k = 0; k < Lanes; ++k) {
            lo = std::min(lo, los[k]);
            hi = std::max(hi, his[k]);
            sum += sums[k];
        }
        squares[f] = sum;
        out.fine[3 * f] = lo;
        out.fine[3 * f + 1] = hi;
        out.fine[3 * f + 2] = float(std::sqrt(double(sum) / double(n)));
    }
    const size_t coarseFrames = (count + 65535) / 65536;
    out.coarse.resize(3 * coarseFrames);
    double total = 0;
    for (size_t c = 0; c < coarseFrames; ++c) {
        const size_t first = c * 256, last = std::min(fineFrames, first + 256);
        float lo = out.fine[3 * first], hi = out.fine[3 * first + 1];
        double sum = 0;
        for (size_t f = first; f < last; ++f) {
            lo = std::min(lo, out.fine[3 * f]);
            hi = std::max(hi, out.fine[3 * f + 1]);
            sum += squares[f];
        }
        total += sum;
        const size_t n = std::min<size_t>(65536, count - c * 65536);
        out.coarse[3 * c] = lo;
        out.coarse[3 * c + 1] = hi;
        out.coarse[3 * c + 2] = float(std::sqrt(sum / double(n)));
        out.stats.min = c == 0 ? lo : std::min(out.stats.min, lo);
        out.stats.max = c == 0 ? hi : std::max(out.stats.max, hi);
    }
    if (count > 0)
        out.stats.RMS = float(std::sqrt(total / double(count)));
    return out;
}
} // namespace

SampleBlockFactory::SampleBlockIDs MemorySampleBlockFactory::GetActiveBlockIds()
{
    SampleBlockIDs ids;
    for (auto it = mLive.begin(); it != mLive.end();) {
        if (it->second.expired())
            it = mLive.erase(it);
        else
            ids.insert((it++)->first);
    }
    return ids;
}

size_t MemorySampleBlockFactory::LiveBlocks()
{
    return GetActiveBlockIds().size();
}

void MemorySampleBlockFactory::OnRead()
{
    ++mCounts.reads;
}

SampleBlockPtr MemorySampleBlockFactory::DoCreate(constSamplePtr src, size_t numsamples, sampleFormat srcformat)
{
    OnCreate();
    auto stored = std::make_shared<Stored>();
    stored->format = srcformat;
    stored->count = numsamples;
    std::vector<float> floats;
    if (srcformat == floatSample)
        floats.assign(reinterpret_cast<const float*>(src), reinterpret_cast<const float*>(src) + numsamples);
    else {
        floats.resize(numsamples);
        SamplesToFloats(src, srcformat, floats.data(), numsamples);
    }
    auto summaries = Summarise(floats.data(), numsamples);
    stored->stats = summaries.stats;
    stored->summary256 = std::move(summaries.fine);
    stored->summary64k = std::move(summaries.coarse);
    if (srcformat == floatSample)
        stored->floats = std::move(floats);
    else
        stored->bytes.assign(src, src + numsamples * SAMPLE_SIZE(srcformat));
    ++mCounts.blocksMade;
    mCounts.samplesCopied += numsamples;
    const auto id = mNextId++;
    mStore[id] = stored;
    auto block = std::make_shared<MemoryBlock>(id, stored, weak_from_this());
    mLive[id] = block;
    return block;
}

SampleBlockPtr MemorySampleBlockFactory::DoCreateSilent(size_t numsamples, sampleFormat srcformat)
{
    OnCreate();
    auto stored = std::make_shared<Stored>();
    stored->format = srcformat;
    stored->count = numsamples;
    stored->silent = true;
    stored->summary256.assign(3 * ((numsamples + 255) / 256), 0.0f);
    stored->summary64k.assign(3 * ((numsamples + 65535) / 65536), 0.0f);
    ++mCounts.silentMade;
    return std::make_shared<MemoryBlock>(-SampleBlockID(numsamples), stored, weak_from_this());
}

SampleBlockPtr MemorySampleBlockFactory::DoCreateFromXML(sampleFormat srcformat, const AttributesList& attrs)
{
    for (const auto& [name, value] : attrs) {
        long long id;
        if (name == "blockid" && value.GetLongLong(id))
            return DoCreateFromId(srcformat, id);
    }
    return {};
}

SampleBlockPtr MemorySampleBlockFactory::DoCreateFromId(sampleFormat srcformat, SampleBlockID id)
{
    if (id < 1)
        return DoCreateSilent(size_t(-id), srcformat);
    if (auto it = mLive.find(id); it != mLive.end())
        if (auto live = it->second.lock())
            return live;
    auto it = mStore.find(id);
    if (it == mStore.end())
        return {};
    auto block = std::make_shared<MemoryBlock>(id, it->second, weak_from_this());
    mLive[id] = block;
    return block;
}

void FailingSampleBlockFactory::OnCreate()
{
    if (mCreatesLeft > 0 && --mCreatesLeft == 0)
        throw SimulatedStorageFailure();
}

void FailingSampleBlockFactory::OnRead()
{
    MemorySampleBlockFactory::OnRead();
    if (mFailAllReads)
        throw SimulatedStorageFailure();
    if (mReadsLeft > 0 && --mReadsLeft == 0)
        throw SimulatedStorageFailure();
}

#include "MixerSource.h"

#include "AudioGraphBuffers.h"
#include "Envelope.h"
#include "Resample.h"
#include "WideSampleSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
bool Backward(const MixerOptions::TimesAndSpeed& ts)
{
    return ts.mT0 > ts.mT1;
}
} // namespace

MixerSource::MixerSource(std::shared_ptr<const WideSampleSequence> sequence, size_t bufferSize, double rate,
    const MixerOptions::TimeWarp& warp, bool highQuality, bool mayThrow,
    std::shared_ptr<MixerOptions::TimesAndSpeed> timesAndSpeed)
    : mpSequence(std::move(sequence))
    , mnChannels(mpSequence->NChannels())
    , mRate(rate)
    , mEnvelope(warp.envelope)
    , mMayThrow(mayThrow)
    , mTimesAndSpeed(std::move(timesAndSpeed))
    , mSamplePos(0)
    , mSampleQueue(mnChannels, std::vector<float>(QueueMaxLen))
    , mResampleParameters(highQuality, mpSequence->GetRate(), rate, warp)
    , mResample(mnChannels)
    , mEnvValues(std::max(bufferSize, QueueMaxLen))
    , mPointers(mnChannels)
{
    mSamplePos = mpSequence->TimeToLongSamples(mTimesAndSpeed->mT0);
    MakeResamplers();
}

MixerSource::MixerSource(MixerSource&&) noexcept = default;
MixerSource::~MixerSource() = default;

void MixerSource::MakeResamplers()
{
    for (auto& resample : mResample)
        resample = std::make_unique<Resample>(
            mResampleParameters.highQuality, mResampleParameters.minFactor, mResampleParameters.maxFactor);
}

bool MixerSource::CanUseBuffers(const AudioGraph::Buffers& buffers) const
{
    return CanUseBlockSize(buffers.BufferSize());
}

bool MixerSource::CanUseBlockSize(size_t blockSize) const
{
    return blockSize <= mEnvValues.size();
}

std::optional<size_t> MixerSource::Produce(AudioGraph::Buffers& data, size_t bound)
{
    const auto& ts = *mTimesAndSpeed;
    size_t limit = bound;
    if (ts.mT1 < std::numeric_limits<double>::max()) {
        // The time is a sum of block durations: a rounding error must not lose the last sample
        const double left = (Backward(ts) ? ts.mTime - ts.mT1 : ts.mT1 - ts.mTime) * mRate + 1e-6;
        limit = left > 0 ? static_cast<size_t>(std::min<double>(bound, left)) : 0;
    }
    const size_t n = std::min<size_t>(data.ChannelCount(), mnChannels);
    for (size_t c = 0; c < n; ++c)
        mPointers[c] = data.GetWritePosition(static_cast<unsigned>(c));

    const bool resampling = mResampleParameters.variableRates || mpSequence->GetRate() != mRate;
    const size_t produced
        = resampling ? MixVariableRates(n, bound, mPointers.data()) : MixSameRate(n, bound, mPointers.data());
    if (produced < limit)
        for (size_t c = 0; c < n; ++c)
            std::fill(mPointers[c] + produced, mPointers[c] + limit, 0.0f);
    mLastProduced = limit;
    return limit;
}

sampleCount MixerSource::RemainingSamples() const
{
    return mLastProduced;
}

bool MixerSource::DoneWithBlock()
{
    mLastProduced = 0;
    return true;
}

void MixerSource::Reposition(double time, bool skipping)
{
    mSamplePos = mpSequence->TimeToLongSamples(time);
    mQueueStart = mQueueLen = 0;
    if (skipping)
        MakeResamplers();
}

size_t MixerSource::MixSameRate(size_t nChannels, size_t maxOut, float* const* pFloats)
{
    const auto& ts = *mTimesAndSpeed;
    const bool backward = Backward(ts);
    const auto& sequence = *mpSequence;
    const double r = sequence.GetRate();
    const double tEnd = backward ? std::max(ts.mT1, sequence.GetStartTime()) : std::min(ts.mT1, sequence.GetEndTime());
    const double tPos = mSamplePos.as_double() / r;
    if (backward ? tPos <= tEnd : tPos >= tEnd)
        return 0;
    const size_t slen
        = std::min<size_t>(std::min(maxOut, mEnvValues.size()), static_cast<size_t>(std::fabs(tEnd - tPos) * r + 0.5));
    if (slen == 0)
        return 0;
    sequence.GetFloats(0, nChannels, pFloats, mSamplePos, slen, backward, fillZero, mMayThrow);
    sequence.GetEnvelopeValues(mEnvValues.data(), slen, tPos, backward);
    for (size_t c = 0; c < nChannels; ++c)
        for (size_t i = 0; i < slen; ++i)
            pFloats[c][i] = static_cast<float>(pFloats[c][i] * mEnvValues[i]);
    mSamplePos += backward ? -sampleCount(slen) : sampleCount(slen);
    return slen;
}

size_t MixerSource::MixVariableRates(size_t nChannels, size_t maxOut, float* const* pFloats)
{
    const auto& ts = *mTimesAndSpeed;
    const bool backward = Backward(ts);
    const auto& sequence = *mpSequence;
    const double r = sequence.GetRate();
    const double tstep = 1.0 / r;
    // A stopped play head: nothing moves, and the caller pads with silence
    if (!(ts.mSpeed > 0.0) || !std::isfinite(ts.mSpeed))
        return 0;
    const double initialWarp = mRate / ts.mSpeed / r;
    const double tEnd = backward ? std::max(ts.mT1, sequence.GetStartTime()) : std::min(ts.mT1, sequence.GetEndTime());
    const auto endPos = sequence.TimeToLongSamples(tEnd);

    auto pos = mSamplePos;
    int queueStart = mQueueStart;
    int queueLen = mQueueLen;
    double t = (backward ? (pos + queueLen) : (pos - queueLen)).as_double() / r;
    const double sign = backward ? -1.0 : 1.0;
    size_t out = 0;
    float* queuePointers[8] {};
    const size_t nQueues = std::min<size_t>(nChannels, std::size(queuePointers));

    // A fixed ratio never needs the warp evaluated again, so the resampler may take all that is queued
    const size_t fullChunk = mResampleParameters.variableRates ? ProcessLen : QueueMaxLen;
    while (out < maxOut) {
        bool last = false;
        size_t chunk = std::min<size_t>(fullChunk, queueLen);
        const bool flushing = queueLen < static_cast<int>(ProcessLen);
        if (flushing) {
            for (size_t c = 0; c < nChannels; ++c) {
                auto& queue = mSampleQueue[c];
                std::copy(queue.begin() + queueStart, queue.begin() + queueStart + queueLen, queue.begin());
            }
            queueStart = 0;
            const auto distance = backward ? pos - endPos : endPos - pos;
            const size_t getLen
                = std::clamp<sampleCount>(distance, 0, sampleCount(static_cast<long long>(QueueMaxLen - queueLen)))
                      .as_size_t();
            if (getLen > 0) {
                for (size_t c = 0; c < nQueues; ++c)
                    queuePointers[c] = mSampleQueue[c].data() + queueLen;
                sequence.GetFloats(0, nQueues, queuePointers, pos, getLen, backward, fillZero, mMayThrow);
                sequence.GetEnvelopeValues(mEnvValues.data(), getLen, pos.as_double() / r, backward);
                for (size_t c = 0; c < nQueues; ++c)
                    for (size_t i = 0; i < getLen; ++i)
                        queuePointers[c][i] = static_cast<float>(queuePointers[c][i] * mEnvValues[i]);
                pos += backward ? -sampleCount(getLen) : sampleCount(getLen);
                queueLen += static_cast<int>(getLen);
            }
            if (queueLen >= static_cast<int>(ProcessLen))
                chunk = std::min<size_t>(fullChunk, queueLen);
            else {
                chunk = static_cast<size_t>(queueLen);
                last = true;
            }
        }

        double factor = initialWarp;
        if (mEnvelope) {
            const double span = chunk / r;
            factor *= backward ? mEnvelope->AverageOfInverse(t - span + tstep, t + tstep)
                               : mEnvelope->AverageOfInverse(t, t + span);
        }
        if (!std::isfinite(factor) || factor <= 0.0)
            factor = initialWarp;

        size_t used = 0;
        size_t produced = 0;
        for (size_t c = 0; c < nChannels; ++c) {
            const auto result = mResample[c]->Process(
                factor, mSampleQueue[c].data() + queueStart, chunk, last, pFloats[c] + out, maxOut - out);
            used = result.first;
            produced = result.second;
        }
        queueStart += static_cast<int>(used);
        queueLen -= static_cast<int>(used);
        out += produced;
        t += sign * used / r;
        // Once the queue could not be refilled to a full chunk, this was the flushing pass
        if (last)
            break;
        if (used == 0 && produced == 0)
            break;
    }

    mSamplePos = pos;
    mQueueStart = queueStart;
    mQueueLen = queueLen;
    return out;
}

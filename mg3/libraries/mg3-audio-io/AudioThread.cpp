#include "AudioIO.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "AudioIOListener.h"
#include "BasicUI.h"
#include "MarigoldException.h"
#include "Mix.h"
#include "PlayableSequence.h"
#include "Resample.h"
#include "RingBuffer.h"

namespace {
// Sleeps the whole duration, resuming after a signal; another error ends the sleep early.
void SleepFor(std::chrono::nanoseconds duration)
{
    if (duration.count() <= 0)
        return;
    timespec request { static_cast<time_t>(duration.count() / 1000000000),
        static_cast<long>(duration.count() % 1000000000) };
    timespec remaining {};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void SleepMs(int ms)
{
    SleepFor(std::chrono::milliseconds(ms));
}

RecordableSequence* RecordingTrack(const std::shared_ptr<RecordableSequence>& sequence)
{
    return sequence.get();
}
} // namespace

// How often an idle audio thread looks for work: the default policy's interval
constexpr int idleWakeMs = 10;

void AudioIoCallback::AudioThreadBody(std::atomic<bool>& finish)
{
    enum class Mode { idle, once, monitoring, exchanging } mode = Mode::idle;
    while (!finish.load(std::memory_order_acquire)) {
        const auto passStart = std::chrono::steady_clock::now();
        // An idle thread leaves the schedule alone: the main thread prepares the next stream's
        // policy meanwhile.
        const bool working = mExchangeOnce.load(std::memory_order_acquire)
            || mExchangeLoop.load(std::memory_order_acquire) || mMonitorLoop.load(std::memory_order_acquire);
        const int interval = working ? mPlaybackSchedule.GetPolicy().WakeIntervalMs(mPlaybackSchedule) : idleWakeMs;
        mExchangeActive.store(true, std::memory_order_release);
        try {
            if (mExchangeOnce.load(std::memory_order_acquire)) {
                ExchangeBuffers();
                mExchangeOnce.store(false, std::memory_order_release);
                mode = Mode::once;
            } else if (mExchangeLoop.load(std::memory_order_acquire)) {
                if (mode != Mode::exchanging)
                    mThreadAck.store(1, std::memory_order_release);
                PerformSeek();
                if (mSeekStage.load(std::memory_order_acquire) == SeekStage::idle)
                    ExchangeBuffers();
                mode = Mode::exchanging;
            } else if (mMonitorLoop.load(std::memory_order_acquire)) {
                if (mode != Mode::monitoring) {
                    mode = Mode::monitoring;
                    mThreadAck.store(1, std::memory_order_release);
                }
            } else {
                if (mode != Mode::idle)
                    mThreadAck.store(2, std::memory_order_release);
                mode = Mode::idle;
            }
        } catch (...) {
            // Nothing may escape this thread. The stream is stopped from the main thread; until
            // then this thread exchanges no more, so the device plays silence.
            mExchangeOnce.store(false, std::memory_order_release);
            if (!mAudioThreadFailed.exchange(true)) {
                auto failure = std::current_exception();
                BasicUI::RunLater([this, failure] { OnAudioThreadFailure(failure); });
            }
        }
        mExchangeActive.store(false, std::memory_order_release);
        ReportLostSamples();
        SleepFor(passStart + std::chrono::milliseconds(interval) - std::chrono::steady_clock::now());
    }
}

void AudioIoCallback::ReportLostSamples()
{
    if (const auto lost = mLostSamplesToReport.exchange(0, std::memory_order_acq_rel))
        printf("lost %d samples\n", static_cast<int>(lost));
}

void AudioIoCallback::StartExchangeLoop()
{
    mExchangeLoop.store(true, std::memory_order_release);
}

void AudioIoCallback::StopExchangeLoop()
{
    mExchangeLoop.store(false, std::memory_order_release);
    mMonitorLoop.store(false, std::memory_order_release);
}

// The audio thread answers within one of its 10 ms passes: polling in steps finer than that keeps
// a stream's start and stop from waiting on the poll.
constexpr int acknowledgementPollMs = 5;

void AudioIoCallback::WaitThreadRunning()
{
    while (mThreadAck.load(std::memory_order_acquire) != 1)
        SleepMs(acknowledgementPollMs);
    mThreadAck.store(0, std::memory_order_release);
}

void AudioIoCallback::WaitThreadStopped()
{
    while (mThreadAck.load(std::memory_order_acquire) != 2)
        SleepMs(acknowledgementPollMs);
    mThreadAck.store(0, std::memory_order_release);
}

void AudioIoCallback::RequestExchangeOnce(int sleepMs)
{
    mExchangeOnce.store(true, std::memory_order_release);
    while (mExchangeOnce.load(std::memory_order_acquire))
        if (sleepMs >= 1)
            SleepMs(sleepMs);
}

void AudioIoCallback::ExchangeBuffers()
{
    if (mAudioThreadFailed.load(std::memory_order_acquire))
        return;
    RefillPlayback();
    DrainRecordBuffers();
}

void AudioIoCallback::PerformSeek()
{
    switch (mSeekStage.load(std::memory_order_acquire)) {
    case SeekStage::requested: {
        auto& policy = mPlaybackSchedule.GetPolicy();
        const double time = policy.ShiftTrackTime(mPlaybackSchedule, mSeekOffset.load(std::memory_order_acquire));
        mPlaybackSchedule.SetTrackTime(time);
        mSeekOffset.store(0.0, std::memory_order_release);
        for (auto& mixer : mPlaybackMixers)
            mixer->Reposition(time, true);
        mPlaybackSchedule.mTimeQueue.Prime(time);
        // The callback empties the rings it reads; nothing is refilled until it has.
        mSeekStage.store(SeekStage::discard, std::memory_order_release);
        break;
    }
    case SeekStage::refill:
        ExchangeBuffers();
        mSeekStage.store(SeekStage::idle, std::memory_order_release);
        break;
    default:
        break;
    }
}

size_t AudioIoCallback::CommonFreePlayback() const
{
    size_t least = std::numeric_limits<size_t>::max();
    for (auto& ring : mPlaybackBuffers)
        least = std::min(least, ring->AvailableForPut());
    return least > 9 ? least - 10 : 0;
}

size_t AudioIoCallback::CommonReadyPlayback() const
{
    size_t least = std::numeric_limits<size_t>::max();
    for (auto& ring : mPlaybackBuffers)
        least = std::min(least, ring->AvailableForGet());
    return least;
}

size_t AudioIoCallback::CommonWrittenPlayback() const
{
    size_t least = std::numeric_limits<size_t>::max();
    for (auto& ring : mPlaybackBuffers)
        least = std::min(least, ring->Occupied());
    return least;
}

size_t AudioIoCallback::CommonAvailableCapture() const
{
    size_t least = std::numeric_limits<size_t>::max();
    for (auto& ring : mCaptureBuffers)
        least = std::min(least, ring->AvailableForGet());
    return least;
}

bool AudioIoCallback::SequenceShouldBeSilent(const PlayableSequence& sequence) const
{
    if (sequence.GetSolo())
        return false;
    return mHasSoloTracks.load(std::memory_order_relaxed) != 0 || sequence.GetMute();
}

void AudioIoCallback::RefillPlayback()
{
    if (mNumPlaybackChannels == 0 || mPlaybackBuffers.empty())
        return;
    size_t available = CommonFreePlayback();
    if (mPlaybackSamplesToCopy > available)
        return;
    size_t deficit = mPlaybackQueueMinimum - std::min(CommonWrittenPlayback(), mPlaybackQueueMinimum);
    auto commit = [this] {
        for (auto& ring : mPlaybackBuffers)
            ring->Commit();
        for (auto& entry : mTrackMeterBuffers)
            for (auto& ring : entry.rings)
                if (ring)
                    ring->Commit();
    };
    while (true) {
        const size_t frames = std::min(std::max(mPlaybackSamplesToCopy, deficit), available);
        if (frames == 0 || !MixPlaybackSlices(frames))
            break;
        const size_t written = CommonWrittenPlayback();
        if (written >= mPlaybackQueueMinimum)
            break;
        deficit = mPlaybackQueueMinimum - written;
        available = CommonFreePlayback();
        commit();
    }
    commit();
}

bool AudioIoCallback::MixPlaybackSlices(size_t available)
{
    auto& policy = mPlaybackSchedule.GetPolicy();
    std::vector<size_t> oldLengths(mProcessingBuffers.size());
    for (size_t i = 0; i < mProcessingBuffers.size(); ++i)
        oldLengths[i] = mProcessingBuffers[i].size();

    bool produced = false;
    bool done = false;
    while (!done) {
        const auto slice = policy.NextSlice(mPlaybackSchedule, available);
        produced = produced || slice.toProduce > 0;
        mPlaybackSchedule.mTimeQueue.Producer(mPlaybackSchedule, slice);
        if (slice.frames > 0) {
            size_t buffer = 0;
            for (size_t i = 0; i < mPlaybackMixers.size(); ++i) {
                auto& mixer = *mPlaybackMixers[i];
                const size_t channels = mPlaybackSequences[i]->NChannels();
                // A slice larger than the mixer's block is mixed in several calls.
                size_t got = 0;
                std::vector<size_t> starts(channels);
                for (size_t c = 0; c < channels; ++c) {
                    auto& target = mProcessingBuffers[buffer + c];
                    starts[c] = target.size();
                    target.resize(target.size() + slice.frames, 0.0f);
                }
                while (got < slice.toProduce) {
                    const size_t asked = std::min(slice.toProduce - got, mixer.BufferSize());
                    const size_t mixed = mixer.Process(asked);
                    if (mixed == 0)
                        break;
                    for (size_t c = 0; c < channels; ++c) {
                        auto source = reinterpret_cast<const float*>(mixer.GetBuffer(static_cast<int>(c)));
                        std::copy_n(source, mixed, mProcessingBuffers[buffer + c].begin() + starts[c] + got);
                    }
                    got += mixed;
                    if (mixed < asked)
                        break;
                }
                buffer += channels;
            }
        }
        available -= std::min(available, slice.frames);
        if (mPlaybackSequences.empty())
            mPlaybackBuffers[0]->Put(nullptr, floatSample, 0, slice.frames);
        done = policy.RepositionMixers(mPlaybackSchedule, mPlaybackMixers, slice.frames, available) || available == 0
            || slice.frames == 0;
    }
    if (mPlaybackSequences.empty())
        return produced;

    // Mute and solo; the effect stacks are empty, so nothing is dropped.
    {
        size_t buffer = 0;
        for (size_t i = 0; i < mPlaybackSequences.size(); ++i) {
            const auto& sequence = *mPlaybackSequences[i];
            const size_t channels = sequence.NChannels();
            if (SequenceShouldBeSilent(sequence))
                for (size_t c = 0; c < channels; ++c) {
                    auto& target = mProcessingBuffers[buffer + c];
                    std::fill(target.begin() + oldLengths[buffer + c], target.end(), 0.0f);
                }
            buffer += channels;
        }
    }

    size_t minLength = std::numeric_limits<size_t>::max();
    for (auto& buffer : mProcessingBuffers)
        minLength = std::min(minLength, buffer.size());
    if (minLength == 0 || minLength == std::numeric_limits<size_t>::max())
        return produced;
    for (auto& master : mMasterBuffers)
        master.assign(minLength, 0.0f);

    size_t buffer = 0;
    for (auto& entry : mTrackMeterBuffers) {
        if (!entry.sequence)
            continue;
        const auto& sequence = *entry.sequence;
        const size_t channels = sequence.NChannels();
        if (channels > 1) {
            for (size_t c = 0; c < std::min(channels, mNumPlaybackChannels); ++c) {
                const float gain = sequence.GetChannelGain(static_cast<int>(c));
                auto& source = mProcessingBuffers[buffer + c];
                for (size_t s = 0; s < minLength; ++s) {
                    source[s] *= gain;
                    mMasterBuffers[c][s] += source[s];
                }
                if (c < 2 && entry.rings[c])
                    entry.rings[c]->Put(reinterpret_cast<constSamplePtr>(source.data()), floatSample, minLength);
            }
        } else {
            auto& source = mProcessingBuffers[buffer];
            float largest = 0.0f;
            for (size_t c = 0; c < mNumPlaybackChannels; ++c) {
                const float gain = sequence.GetChannelGain(static_cast<int>(c));
                largest = std::max(largest, gain);
                for (size_t s = 0; s < minLength; ++s)
                    mMasterBuffers[c][s] += source[s] * gain;
            }
            for (size_t s = 0; s < minLength; ++s)
                source[s] *= largest;
            for (size_t c = 0; c < std::min<size_t>(mNumPlaybackChannels, 2); ++c)
                if (entry.rings[c])
                    entry.rings[c]->Put(reinterpret_cast<constSamplePtr>(source.data()), floatSample, minLength);
        }
        buffer += channels;
    }
    for (auto& processing : mProcessingBuffers)
        processing.erase(processing.begin(), processing.begin() + std::min(minLength, processing.size()));

    for (size_t c = 0; c < mMasterBuffers.size() && c < mPlaybackBuffers.size(); ++c)
        mPlaybackBuffers[c]->Put(reinterpret_cast<constSamplePtr>(mMasterBuffers[c].data()), floatSample, minLength);
    for (auto& master : mMasterBuffers)
        master.clear();
    return produced;
}

void AudioIoCallback::MapCaptureChannels(size_t channels)
{
    mCaptureChannelMap.clear();
    mSequenceChannelSources.clear();
    mDownmixStereo = false;
    if (mCaptureSequences.empty() || channels == 0)
        return;
    for (size_t s = 0; s < mCaptureSequences.size(); ++s) {
        auto track = RecordingTrack(mCaptureSequences[s]);
        const size_t count = track ? track->NChannels() : 0;
        for (size_t c = 0; c < count; ++c)
            mCaptureChannelMap.push_back({ s, c });
    }
    mSequenceChannelSources.resize(mCaptureChannelMap.size());
    const size_t entries = mCaptureChannelMap.size();
    if (channels <= 2 && entries <= 2) {
        if (channels == 2 && entries == 1) {
            mDownmixStereo = true;
            mSequenceChannelSources[0] = { 0, 1 };
            return;
        }
        if (channels == 1 && entries == 2) {
            mSequenceChannelSources[0] = { 0 };
            mSequenceChannelSources[1] = { 0 };
            return;
        }
    }
    for (size_t k = 0; k < std::min(entries, channels); ++k)
        mSequenceChannelSources[k] = { k };
}

void AudioIoCallback::DrainRecordBuffers()
{
    if (mRecordingExceptions.load() != 0 || mCaptureSequences.empty())
        return;
    if (mSequenceChannelSources.empty() && mNumCaptureChannels != 0)
        MapCaptureChannels(mNumCaptureChannels);

    const size_t avail = CommonAvailableCapture();
    const double maxFrames = std::max(0.0, mCaptureSchedule.ToConsume()) * mRate;
    if (!mExchangeOnce.load(std::memory_order_acquire) && mMinCaptureSecsToCopy > avail / mRate)
        return;
    const size_t channels = std::min(mNumCaptureChannels, mCaptureBuffers.size());
    if (channels == 0 || mCaptureChannelMap.empty())
        return;

    const bool useFloat = mDownmixStereo || !mCaptureSchedule.crossfadeData.empty();
    bool allDiscarded = true;
    struct Chunk
    {
        std::vector<char> samples;
        size_t frames {};
        sampleFormat format { floatSample };
    };
    std::vector<Chunk> chunks(channels);
    for (size_t i = 0; i < channels; ++i) {
        size_t discarded = 0;
        if (!mCaptureSchedule.latencyCorrected.load()
            && mCaptureSchedule.latencyCorrection - mCaptureSchedule.preRoll < 0) {
            const auto toDiscard = static_cast<size_t>(std::floor(mCaptureSchedule.ToDiscard() * mRate));
            discarded = mCaptureBuffers[i]->Discard(std::min(toDiscard, avail));
            if (discarded < toDiscard)
                allDiscarded = false;
        }
        if (discarded >= avail)
            continue;
        size_t n = avail - discarded;
        auto& chunk = chunks[i];
        if (mCaptureFactor == 1.0) {
            chunk.format = useFloat ? floatSample : mCaptureFormat;
            chunk.samples.resize(n * SAMPLE_SIZE(chunk.format));
            mCaptureBuffers[i]->Get(chunk.samples.data(), chunk.format, n);
            if (maxFrames < n)
                n = static_cast<size_t>(std::floor(maxFrames));
            chunk.frames = n;
        } else {
            const auto out = static_cast<size_t>(std::nearbyint(n * mCaptureFactor));
            std::vector<float> taken(n);
            mCaptureBuffers[i]->Get(reinterpret_cast<samplePtr>(taken.data()), floatSample, n);
            if (maxFrames < n)
                n = static_cast<size_t>(std::floor(maxFrames));
            chunk.samples.resize((out + 1) * sizeof(float));
            const bool last = !IsStreamActive();
            const auto [used, made] = mResamplers[i]->Process(
                mCaptureFactor, taken.data(), n, last, reinterpret_cast<float*>(chunk.samples.data()), out + 1);
            (void)used;
            chunk.frames = made;
            chunk.format = floatSample;
        }
    }

    bool newBlocks = false;
    try {
        for (size_t k = 0; k < mCaptureChannelMap.size() && k < mSequenceChannelSources.size(); ++k) {
            const auto [s, ch] = mCaptureChannelMap[k];
            const auto& sources = mSequenceChannelSources[k];
            if (sources.empty() || sources[0] >= channels)
                continue;
            std::vector<float> mixed;
            constSamplePtr data = nullptr;
            size_t len = 0;
            sampleFormat format = floatSample;
            if (sources.size() > 1) {
                len = std::numeric_limits<size_t>::max();
                bool usable = true;
                for (auto source : sources) {
                    if (source >= channels) {
                        usable = false;
                        break;
                    }
                    len = std::min(len, chunks[source].frames);
                }
                if (!usable || len == 0)
                    continue;
                mixed.assign(len, 0.0f);
                std::vector<float> converted(len);
                for (auto source : sources) {
                    SamplesToFloats(chunks[source].samples.data(), chunks[source].format, converted.data(), len);
                    for (size_t i = 0; i < len; ++i)
                        mixed[i] += converted[i] / sources.size();
                }
                data = reinterpret_cast<constSamplePtr>(mixed.data());
            } else {
                auto& chunk = chunks[sources[0]];
                if (chunk.samples.empty() || chunk.frames == 0)
                    continue;
                data = chunk.samples.data();
                len = chunk.frames;
                format = chunk.format;
            }
            if (maxFrames < len)
                len = static_cast<size_t>(std::floor(maxFrames));
            auto track = s < mCaptureSequences.size() ? RecordingTrack(mCaptureSequences[s]) : nullptr;
            if (!track)
                continue;
            const double lead = mCaptureSchedule.latencyCorrection - mCaptureSchedule.preRoll;
            if (!mCaptureSchedule.latencyCorrected.load() && lead >= 0) {
                const auto zeros = static_cast<size_t>(std::floor(mRate * lead * mCaptureFactor));
                if (zeros > 0) {
                    std::vector<char> silence(zeros * SAMPLE_SIZE(mCaptureFormat), 0);
                    track->Append(ch, silence.data(), mCaptureFormat, zeros, 1, int16Sample);
                }
            }
            if (k < mCaptureSchedule.crossfadeData.size() && !mCaptureSchedule.crossfadeData[k].empty()) {
                if (format != floatSample) {
                    mixed.resize(len);
                    SamplesToFloats(data, format, mixed.data(), len);
                    data = reinterpret_cast<constSamplePtr>(mixed.data());
                    format = floatSample;
                }
                auto& crossfade = mCaptureSchedule.crossfadeData[k];
                const size_t fadeLength = crossfade.size();
                const auto p = static_cast<size_t>(std::floor(mCaptureSchedule.Consumed() * mCaptureRate));
                if (p < fadeLength) {
                    auto samples = const_cast<float*>(reinterpret_cast<const float*>(data));
                    for (size_t i = 0; i < std::min(len, fadeLength - p); ++i) {
                        const float weight = (p + i) / static_cast<float>(fadeLength);
                        samples[i] = (1 - weight) * crossfade[p + i] + samples[i] * weight;
                    }
                }
            }
            newBlocks = track->Append(ch, data, format, len, 1, int16Sample) || newBlocks;
        }
    } catch (const MarigoldException&) {
        mRecordingExceptions.fetch_add(1);
        auto failure = std::current_exception();
        MarigoldException::EnqueueAction(failure, [this](MarigoldException* exception) {
            StopStream();
            while (IsBusy())
                SleepMs(100);
            if (exception)
                exception->ReportDeferred();
            for (auto& sequence : mCaptureSequences)
                if (auto track = RecordingTrack(sequence))
                    track->RepairChannels();
        });
        return;
    }

    if (allDiscarded)
        mCaptureSchedule.latencyCorrected.store(true);
    mCaptureSchedule.position += avail / mRate;
    if (newBlocks)
        if (auto listener = mListener.lock())
            listener->OnNewRecordedBlocks();
}

void AudioIoCallback::CallAfterRecording(std::function<void()> action)
{
    if (!action)
        return;
    std::unique_lock lock { mPostRecordingMutex };
    if (mPostRecordingAction) {
        mPostRecordingAction = [first = std::move(mPostRecordingAction), second = std::move(action)] {
            first();
            second();
        };
    } else if (DelayingActions())
        mPostRecordingAction = std::move(action);
    else {
        lock.unlock();
        BasicUI::RunLater(std::move(action));
    }
}

bool AudioIoCallback::DelayingActions() const
{
    return mDelayingActions || (mPortStreamV19 && mNumCaptureChannels > 0);
}

#include "AudioIO.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/time.h>

#include "AudioIOExt.h"
#include "AudioIOListener.h"
#include "Dither.h"
#include "IMeterSender.h"
#include "Mix.h"
#include "PlayableSequence.h"
#include "Resample.h"
#include "RingBuffer.h"
#include "Track.h"

namespace {
constexpr int paContinueCode = 0;
constexpr int paCompleteCode = 1;

// Dropouts a recording can list before further ones are only counted.
constexpr size_t reservedDropouts = 16384;

int64_t NowMillis()
{
    return wxGetUTCTimeMillis().GetValue();
}
} // namespace

int64_t SteadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AudioIoCallback::AudioIoCallback()
    : mFramesEvents(framesEventCapacity)
{
    mLostCaptureIntervals.reserve(reservedDropouts);
}

AudioIoCallback::~AudioIoCallback() = default;

void AudioIoCallback::ReserveCallbackScratch(size_t frames)
{
    frames = std::max<size_t>(frames, 1);
    const size_t channels = std::max<size_t>({ mNumCaptureChannels, mNumPlaybackChannels, 2 });
    mCallbackScratch.assign(frames * channels, 0.0f);
    mCallbackMeterArea.assign(frames * std::max<size_t>(mNumPlaybackChannels, 1), 0.0f);
    mCallbackInputArea.assign(frames * std::max<size_t>(mNumCaptureChannels, 1) * sizeof(float), 0);
    mCallbackChannelBuffer.assign(frames, 0.0f);
    mCallbackFramesCapacity = frames;
}

int AudioIoCallback::ProcessCallback(const void* input, float* output, unsigned long frames,
    const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags)
{
    mLastCallbackMillis.store(SteadyMillis(), std::memory_order_relaxed);
    mHasSoloTracks.store(CountSoloing() > 0 ? 1 : 0, std::memory_order_relaxed);
    mCallbackReturn = paContinueCode;
    const bool paused = mPaused.load(std::memory_order_acquire);
    if (paused || mStreamToken.load(std::memory_order_acquire) <= 0)
        mPauseFrames += frames;
    for (auto& extension : mExtensions) {
        extension->ComputeTimings(mRate, paused, timeInfo, frames);
        extension->FillBuffers(mRate, mPauseFrames, paused, mHasSoloTracks.load(std::memory_order_relaxed) != 0);
    }

    if (mCallbackFramesCapacity == 0) {
        if (output)
            std::fill_n(output, frames * mNumPlaybackChannels, 0.0f);
        return mCallbackReturn;
    }

    // A device buffer larger than the scratch sized at stream open is handled in parts, so the
    // callback never allocates whatever the device asks for.
    const size_t inputFrameBytes = mNumCaptureChannels * SAMPLE_SIZE(mCaptureFormat);
    size_t done = 0;
    while (done < frames) {
        const size_t part = std::min<size_t>(frames - done, mCallbackFramesCapacity);
        const void* partInput = input ? static_cast<const char*>(input) + done * inputFrameBytes : nullptr;
        float* partOutput = output ? output + done * mNumPlaybackChannels : nullptr;
        ProcessBlock(partInput, partOutput, part, statusFlags);
        done += part;
    }
    return mCallbackReturn;
}

void AudioIoCallback::ProcessBlock(const void* input, float* output, size_t frames, PaStreamCallbackFlags statusFlags)
{
    float* scratch = mCallbackScratch.data();
    const float volume = mMixerOutputVolume.load(std::memory_order_relaxed);
    float* outputMeterFloats = !output ? nullptr : volume == 1.0f ? output : mCallbackMeterArea.data();
    const auto now = std::chrono::steady_clock::now();

    if (input && mNumCaptureChannels > 0) {
        const size_t count = frames * mNumCaptureChannels;
        if (!mInputMixerWorks && mInputVolume != 1.0f) {
            if (mCaptureFormat == int16Sample) {
                auto source = static_cast<const int16_t*>(input);
                auto target = reinterpret_cast<int16_t*>(mCallbackInputArea.data());
                for (size_t i = 0; i < count; ++i) {
                    const float scaled = source[i] * mInputVolume;
                    target[i] = scaled < -32768.0f ? -32768 : scaled > 32767.0f ? 32767 : static_cast<int16_t>(scaled);
                }
                input = target;
            } else if (mCaptureFormat == floatSample) {
                auto source = static_cast<const float*>(input);
                auto target = reinterpret_cast<float*>(mCallbackInputArea.data());
                for (size_t i = 0; i < count; ++i)
                    target[i] = source[i] * mInputVolume;
                input = target;
            }
        }
        const float* meterSamples = static_cast<const float*>(input);
        if (mCaptureFormat != floatSample) {
            SamplesToFloats(static_cast<constSamplePtr>(input), mCaptureFormat, scratch, count);
            meterSamples = scratch;
        }
        SendInputMeter(meterSamples, frames, now);
        CheckSoundActivation(meterSamples, frames);
    }

    DoPlaythrough(input, output, frames, outputMeterFloats);

    if (mPaused.load(std::memory_order_acquire) && (!mMicroFades || mOldPlaybackGain == 0.0f))
        return;
    if (FillOutputBuffers(output, frames, outputMeterFloats))
        return;

    size_t recorded = DrainInputBuffers(input, frames, statusFlags, scratch);
    if (mStreamToken.load(std::memory_order_acquire) > 0 && mNumCaptureChannels > 0 && mPlaybackSequences.empty()) {
        const uint64_t skip = std::min<uint64_t>(mFramesToSkip.load(std::memory_order_relaxed), recorded);
        mFramesToSkip.store(mFramesToSkip.load(std::memory_order_relaxed) - skip, std::memory_order_relaxed);
        recorded -= skip;
        if (recorded > 0)
            PushFramesEvent({ std::chrono::steady_clock::now(), static_cast<uint32_t>(recorded) });
    }
    const auto latency = std::chrono::milliseconds(static_cast<int64_t>(mOutputLatencyMs));
    SendOutputMeter(outputMeterFloats, frames, now + latency);
}

bool AudioIoCallback::FillOutputBuffers(float* output, size_t frames, float* outputMeterFloats)
{
    mMaxFramesOutput = 0;
    if (mStreamToken.load(std::memory_order_acquire) <= 0 || !output || mNumPlaybackChannels == 0) {
        mMaxFramesOutput = frames;
        return false;
    }

    // A seek runs on the audio thread; meanwhile the device hears the silence playthrough left.
    switch (mSeekStage.load(std::memory_order_acquire)) {
    case SeekStage::idle:
        break;
    case SeekStage::discard:
        for (auto& ring : mPlaybackBuffers)
            ring->Discard(ring->AvailableForGet());
        for (auto& meters : mTrackMeterBuffers)
            for (auto& ring : meters.rings)
                if (ring)
                    ring->Discard(ring->AvailableForGet());
        mSeekStage.store(SeekStage::refill, std::memory_order_release);
        return true;
    default:
        return true;
    }
    if (mSeekOffset.load(std::memory_order_acquire) != 0.0) {
        if (!mPlaybackSchedule.GetPolicy().SeekAllowed(mPlaybackSchedule))
            mSeekOffset.store(0.0, std::memory_order_release);
        else {
            mSeekStage.store(SeekStage::requested, std::memory_order_release);
            return true;
        }
    }

    size_t toGet = frames;
    for (auto& ring : mPlaybackBuffers)
        toGet = std::min(toGet, ring->AvailableForGet());

    if (mPlaybackSequences.empty()) {
        mMaxFramesOutput = mPlaybackBuffers.empty() ? 0 : mPlaybackBuffers[0]->Discard(toGet);
        CheckCompletion(0);
        mLastOutputMillis.store(NowMillis(), std::memory_order_relaxed);
        return false;
    }

    const bool paused = mPaused.load(std::memory_order_acquire);
    const float gain = (mStopFadeOut.load(std::memory_order_acquire) || paused)
        ? 0.0f
        : mMixerOutputVolume.load(std::memory_order_relaxed);
    const bool separateMeter = outputMeterFloats && outputMeterFloats != output;
    const auto latency = std::chrono::milliseconds(static_cast<int64_t>(mOutputLatencyMs));
    float* buffer = mCallbackChannelBuffer.data();
    const size_t channels = mNumPlaybackChannels;
    for (size_t c = 0; c < channels && c < mPlaybackBuffers.size(); ++c) {
        const size_t read = mPlaybackBuffers[c]->Get(reinterpret_cast<samplePtr>(buffer), floatSample, toGet);
        std::fill(buffer + read, buffer + frames, 0.0f);
        mMaxFramesOutput = std::max(mMaxFramesOutput, read);
        const size_t len = mMaxFramesOutput;
        if (len > 0) {
            if (c == 0)
                PushFramesEvent({ std::chrono::steady_clock::now() + latency, static_cast<uint32_t>(len) });
            if (separateMeter)
                for (size_t i = 0; i < len; ++i)
                    outputMeterFloats[i * channels + c] += buffer[i] * gain;
            const float start = mMicroFades ? mOldPlaybackGain : gain;
            const float step = (gain - start) / len;
            for (size_t i = 0; i < len; ++i)
                output[i * channels + c] += buffer[i] * (start + i * step);
        }
        CheckCompletion(len);
    }
    mOldPlaybackGain = gain;
    mLastOutputMillis.store(NowMillis(), std::memory_order_relaxed);
    for (size_t i = 0; i < frames * channels; ++i)
        output[i] = std::clamp(output[i], -1.0f, 1.0f);
    if (separateMeter)
        for (size_t i = 0; i < frames * channels; ++i)
            outputMeterFloats[i] = std::clamp(outputMeterFloats[i], -1.0f, 1.0f);
    return false;
}

void AudioIoCallback::AddDropout(double start, double duration)
{
    if (!mLostCaptureIntervals.empty()) {
        auto& last = mLostCaptureIntervals.back();
        if (std::abs(last.start + last.duration - start) < 0.5 / mRate) {
            last.duration = start + duration - last.start;
            return;
        }
    }
    // The list was reserved at stream start: growing it here would allocate on this thread.
    if (mLostCaptureIntervals.size() < mLostCaptureIntervals.capacity())
        mLostCaptureIntervals.push_back({ start, duration });
    else
        mUnrecordedDropouts.fetch_add(1, std::memory_order_relaxed);
}

size_t AudioIoCallback::DrainInputBuffers(
    const void* input, size_t frames, PaStreamCallbackFlags statusFlags, float* scratch)
{
    if (mNumCaptureChannels == 0 || !input || mStreamToken.load(std::memory_order_acquire) <= 0)
        return 0;
    if (mPlaybackSchedule.GetPolicy().IsDone(mPlaybackSchedule, 0))
        mCallbackReturn = paCompleteCode;

    size_t n = frames;
    for (auto& ring : mCaptureBuffers)
        n = std::min(n, ring->AvailableForPut());
    if (mSimulateRecordingErrors && static_cast<uint64_t>(rand()) * 100 <= 2147483646ULL)
        n = 0;

    const bool upstream
        = (statusFlags & paInputOverflow) && !(statusFlags & paPrimingOutput) && mDetectUpstreamDropouts;
    if (mDetectDropouts && (upstream || n < frames)) {
        const double start = n / mRate + mPlaybackSchedule.GetTrackTime() + mCaptureSchedule.latencyCorrection;
        AddDropout(start, (frames - n) / mRate);
    }
    if (n < frames) {
        mLostSamples.fetch_add(frames - n, std::memory_order_acq_rel);
        // Printed by the audio thread: printing here could block the device.
        mLostSamplesToReport.fetch_add(frames - n, std::memory_order_acq_rel);
    }
    if (n == 0)
        return 0;

    const auto bytes = SAMPLE_SIZE(mCaptureFormat);
    for (size_t j = 0; j < mNumCaptureChannels && j < mCaptureBuffers.size(); ++j) {
        CopySamples(static_cast<constSamplePtr>(input) + j * bytes, mCaptureFormat,
            reinterpret_cast<samplePtr>(scratch), mCaptureFormat, n, DitherType::none,
            static_cast<unsigned>(mNumCaptureChannels), 1);
        mCaptureBuffers[j]->Put(reinterpret_cast<constSamplePtr>(scratch), mCaptureFormat, n);
        mCaptureBuffers[j]->Commit();
    }
    return n;
}

void AudioIoCallback::DoPlaythrough(const void* input, float* output, size_t frames, float* outputMeterFloats)
{
    if (mNumPlaybackChannels == 0 || !output)
        return;
    std::fill_n(output, frames * mNumPlaybackChannels, 0.0f);
    if (input && mSoftwarePlaythrough && mNumCaptureChannels > 0) {
        // Capture channel i plays on output channel i, as far as both go; a mono input plays on
        // every output channel.
        const size_t channels = std::min(mNumCaptureChannels, mNumPlaybackChannels);
        for (size_t i = 0; i < channels; ++i)
            SamplesToFloats(static_cast<constSamplePtr>(input) + i * SAMPLE_SIZE(mCaptureFormat), mCaptureFormat,
                output + i, frames, mNumCaptureChannels, mNumPlaybackChannels);
        if (mNumCaptureChannels == 1)
            for (size_t f = 0; f < frames; ++f)
                for (size_t c = 1; c < mNumPlaybackChannels; ++c)
                    output[f * mNumPlaybackChannels + c] = output[f * mNumPlaybackChannels];
    }
    if (outputMeterFloats && outputMeterFloats != output)
        std::copy_n(output, frames * mNumPlaybackChannels, outputMeterFloats);
}

void AudioIoCallback::CheckCompletion(size_t framesOutput)
{
    if (mPaused.load(std::memory_order_acquire))
        return;
    if (mPlaybackSchedule.GetPolicy().IsDone(mPlaybackSchedule, framesOutput)) {
        for (auto& extension : mExtensions)
            extension->SignalCompletion();
        mCallbackReturn = paCompleteCode;
    }
}

int AudioIoCallback::CountSoloing() const
{
    int count = 0;
    for (auto& sequence : mPlaybackSequences)
        if (sequence && sequence->GetSolo())
            ++count;
    for (auto& extension : mExtensions)
        count += extension->CountSoloSequences();
    return count;
}

void AudioIoCallback::SendInputMeter(const float* samples, size_t frames, std::chrono::steady_clock::time_point time)
{
    if (frames == 0)
        return;
    auto meter = mInputMeter.lock();
    if (!meter)
        return;
    const size_t channels = mNumCaptureChannels;
    if (channels == 0)
        return;
    // Each recording track's meter shows the input channels it records, by its track identifier
    for (auto& sequence : mCaptureSequences) {
        if (!sequence)
            continue;
        const auto id = static_cast<uint64_t>(sequence->GetTrackId());
        for (size_t k = 0; k < sequence->NChannels(); ++k)
            meter->Push(static_cast<uint8_t>(k), { samples + k % channels, frames, channels, time }, id);
    }
    if (channels <= 2) {
        for (size_t c = 0; c < channels; ++c)
            meter->Push(static_cast<uint8_t>(c), { samples + c, frames, channels, time }, std::nullopt);
        return;
    }
    // More than two channels read as two: the even ones on the left, the odd ones on the right.
    float* folded = mCallbackMeterArea.data();
    for (size_t f = 0; f < frames; ++f) {
        float left = 0.0f, right = 0.0f;
        for (size_t c = 0; c < channels; ++c) {
            const float value = samples[f * channels + c];
            if (c % 2 == 0)
                left = std::max(left, value);
            else
                right = std::max(right, value);
        }
        folded[f] = left;
        folded[frames + f] = right;
    }
    meter->Push(0, { folded, frames, 1, time }, std::nullopt);
    meter->Push(1, { folded + frames, frames, 1, time }, std::nullopt);
}

void AudioIoCallback::CheckSoundActivation(const float* samples, size_t frames)
{
    if (!mSoundActivated)
        return;
    float peak = 0.0f;
    for (size_t i = 0; i < frames * mNumCaptureChannels; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    if ((mSilenceLevel > peak) != mPaused.load(std::memory_order_acquire))
        if (auto listener = mListener.lock())
            listener->OnSoundActivationLevel();
}

void AudioIoCallback::SendOutputMeter(const float* samples, size_t frames, std::chrono::steady_clock::time_point time)
{
    if (frames == 0 || !samples)
        return;
    auto meter = mOutputMeter.lock();
    if (!meter)
        return;
    for (size_t c = 0; c < mNumPlaybackChannels; ++c)
        meter->Push(static_cast<uint8_t>(c), { samples + c, frames, mNumPlaybackChannels, time }, std::nullopt);

    float* staging = mCallbackChannelBuffer.data();
    for (auto& entry : mTrackMeterBuffers) {
        if (!entry.sequence)
            continue;
        auto track = dynamic_cast<const Track*>(entry.sequence->GetChannelGroup());
        const uint64_t id = track ? static_cast<uint64_t>(track->GetId()) : static_cast<uint64_t>(-1);
        const size_t channels = std::min<size_t>(entry.sequence->NChannels(), 2);
        for (size_t k = 0; k < channels; ++k) {
            if (!entry.rings[k])
                continue;
            const size_t read = entry.rings[k]->Get(reinterpret_cast<samplePtr>(staging), floatSample, frames);
            meter->Push(static_cast<uint8_t>(k), { staging, read, 1, time }, id);
        }
    }
}

void AudioIoCallback::PushFramesEvent(FramesEvent event)
{
    const uint64_t write = mFramesEventsWrite.value.load(std::memory_order_relaxed);
    const uint64_t read = mFramesEventsRead.value.load(std::memory_order_acquire);
    const uint64_t filled = (write + framesEventCapacity - read) % framesEventCapacity;
    if (filled + 1 >= framesEventCapacity)
        return;
    mFramesEvents[write] = event;
    mFramesEventsWrite.value.store((write + 1) % framesEventCapacity, std::memory_order_release);
}

std::optional<FramesEvent> AudioIoCallback::PopFramesEvent()
{
    const uint64_t read = mFramesEventsRead.value.load(std::memory_order_relaxed);
    const uint64_t write = mFramesEventsWrite.value.load(std::memory_order_acquire);
    if ((framesEventCapacity - read + write) % framesEventCapacity == 0)
        return std::nullopt;
    const FramesEvent event = mFramesEvents[read];
    mFramesEventsRead.value.store((read + 1) % framesEventCapacity, std::memory_order_release);
    return event;
}

bool AudioIoCallback::IsCapturing() const
{
    return IsStreamActive() && mNumCaptureChannels > 0
        && mPlaybackSchedule.GetTrackTime() >= mPlaybackSchedule.mT0 + mCaptureSchedule.preRoll;
}

#include "AudioIO.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <wx/log.h>
#include <wx/strconv.h>

#include "AudioIOExt.h"
#include "AudioIOListener.h"
#include "AudioIOSettings.h"
#include "BasicUI.h"
#include "DeviceManager.h"
#include "HwMixer.h"
#include "MarigoldException.h"
#include "MarigoldProject.h"
#include "Mix.h"
#include "PlayableSequence.h"
#include "PortAudioSeam.h"
#include "Prefs.h"
#include "Resample.h"
#include "RingBuffer.h"
#include "TransactionScope.h"

namespace {
BoolSetting MicroFades { L"/AudioIO/Microfades", false };
IntSetting SilenceLevel { L"/AudioIO/SilenceLevel", -50 };
IntSetting EnvdBRange { L"/GUI/EnvdBRange", 60 };
BoolSetting DropoutDetected { L"/Warnings/DropoutDetected", true };
BoolSetting UseDeviceSampleRate { L"/AudioIO/ASIO/UseDeviceSampleRate", true };

constexpr PaHostApiTypeId alsaHost = paALSA;
constexpr PaHostApiTypeId jackHost = paJACK;

std::atomic<int> nextStreamToken { 0 };

// Longer than any device buffer: a device silent for this long has gone.
constexpr int64_t deadDeviceMillis = 2000;

int CallbackOfStream(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* timeInfo,
    PaStreamCallbackFlags statusFlags, void*)
{
    auto audioIO = AudioIO::Get();
    if (!audioIO)
        return paAbort;
    return audioIO->ProcessCallback(input, static_cast<float*>(output), frames, timeInfo, statusFlags);
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TranslatableString AudioText(const char* text)
{
    return TranslatableString { "audio-io", text };
}

// The recording channel count a stored value stands for: a user can edit the file, so a value
// outside what any device offers is brought into range.
size_t RecordChannelsSetting(int fallback)
{
    const int stored = AudioIORecordChannels.Read();
    if (stored <= 0)
        return static_cast<size_t>(fallback);
    return static_cast<size_t>(std::min(stored, 256));
}

const PaHostApiInfo* HostOf(int device)
{
    auto& pa = PortAudio();
    auto info = pa.GetDeviceInfo(device);
    return info ? pa.GetHostApiInfo(info->hostApi) : nullptr;
}
} // namespace

AudioIO* AudioIO::Get()
{
    return static_cast<AudioIO*>(AudioIOBase::Get());
}

void AudioIO::Init()
{
    SetInstance(std::unique_ptr<AudioIOBase> { new AudioIO });
    auto audioIO = Get();
    audioIO->mAudioThread = std::thread([audioIO] { audioIO->AudioThreadBody(audioIO->mFinishAudioThread); });
}

void AudioIO::Deinit()
{
    SetInstance(nullptr);
}

AudioIO::AudioIO()
{
    for (auto& factory : AudioIOExt::Factories())
        if (auto extension = factory(mPlaybackSchedule))
            mExtensions.push_back(std::move(extension));

    const PaError error = PortAudio().Initialize();
    if (error != paNoError) {
        auto message = AudioText("Could not find any audio devices.\n");
        message.Join(AudioText("You will not be able to play or record audio.\n\n"));
        const char* text = PortAudio().GetErrorText(error);
        if (text && *text)
            message.Join(AudioText("Error: %1").AddWxStringArg(wxString(text, wxConvISO8859_1)));
        BasicUI::MessageBoxOptions options;
        options.caption = AudioText("Error Initializing Audio");
        options.icon = BasicUI::MessageIcon::Error;
        options.buttons = BasicUI::MessageButtons::Ok;
        BasicUI::MessageBox(message, options);
    }
    mPreviousHWPlaythrough = -1.0f;
    HandleDeviceChange();
    mMixerOutputVolume.store(static_cast<float>(AudioIOPlaybackVolume.Read()));
    mLastOutputMillis.store(0);
}

AudioIO::~AudioIO()
{
    if (mPortStreamV19) {
        // A stream still open at teardown: stop it before its callback can run into the object.
        StopStream();
    }
    mOwningProject.reset();
    if (mHwMixer) {
        CloseMixer(mHwMixer);
        mHwMixer = nullptr;
    }
    PortAudio().Terminate();
    mFinishAudioThread.store(true);
    if (mAudioThread.joinable())
        mAudioThread.join();
}

void AudioIO::SetOwningProject(const std::shared_ptr<MarigoldProject>& project)
{
    wxASSERT_MSG(!mOwningProject.lock(), wxT("the audio stream already has an owner"));
    mOwningProject = project;
}

void AudioIO::ResetOwningProject()
{
    mOwningProject.reset();
}

bool AudioIO::IsOwnedBy(const MarigoldProject* project) const
{
    auto owner = mOwningProject.lock();
    return !owner || owner.get() == project;
}

void AudioIO::SetListener(const std::shared_ptr<AudioIOListener>& listener)
{
    if (IsBusy())
        return;
    mListener = listener;
}

void AudioIO::ConsumeTimeQueue(size_t frames)
{
    if (mStreamToken.load() <= 0)
        return;
    mPlaybackSchedule.SetTrackTime(mPlaybackSchedule.mTimeQueue.Consumer(frames, mRate));
}

void AudioIoCallback::SetPaused(bool paused, bool publish)
{
    mPaused.store(paused, std::memory_order_release);
    if (publish)
        if (auto audioIO = AudioIO::Get(); audioIO == this) {
            auto owner = mOwningProject.lock();
            audioIO->Publish({ owner.get(), AudioIOEvent::Pause, paused });
        }
}

void AudioIO::PublishStream(bool on, size_t playbackChannels, size_t captureChannels, AudioIOEvent::Type captureType)
{
    auto owner = mOwningProject.lock();
    if (playbackChannels > 0)
        Publish({ owner.get(), AudioIOEvent::Playback, on });
    if (captureChannels > 0)
        Publish({ owner.get(), captureType, on });
}

int AudioIO::StartStream(const TransportSequences& sequences, double t0, double t1, double mixerLimit,
    const AudioIOStartStreamOptions& options)
{
    // Only a start that will go ahead may touch the running stream's state: a refused second
    // start used to empty the recording's dropout list here.
    if (IsBusy())
        return 0;
    EndMonitoring();
    if (--mStreamToken != -1) {
        ++mStreamToken;
        return 0;
    }
    struct ExceptionsCountdown
    {
        std::atomic<int>& count;
        ~ExceptionsCountdown()
        {
            if (count.load() != 0)
                --count;
        }
    } countdown { mRecordingExceptions };

    if (std::isnan(t0) || std::isnan(t1) || std::isnan(mixerLimit)) {
        mStreamToken.store(0);
        return 0;
    }
    t1 = std::min(t1, mixerLimit);
    mLostSamples.store(0);
    mLostSamplesToReport.store(0);
    mLostCaptureIntervals.clear();
    mUnrecordedDropouts.store(0);
    mDetectDropouts = DropoutDetected.Read();
    mAudioThreadFailed.store(false);
    mSeekStage.store(SeekStage::idle);

    mSoftwarePlaythrough = options.softwarePlaythrough;
    mSoundActivated = AudioIOSoundActivatedRecord.Read();
    mMicroFades = MicroFades.Read();
    {
        int level = SilenceLevel.Read();
        const int range = EnvdBRange.Read();
        if (level < -range)
            level = 3 - range;
        mSilenceLevel = static_cast<float>(std::pow(10.0, level / 20.0));
    }

    const double preRoll = std::isfinite(options.preRoll) ? options.preRoll : 0.0;
    mCaptureSchedule.preRoll = std::max(0.0, std::min(preRoll, t0));
    mCaptureSchedule.latencyCorrection = AudioIOLatencyCompensation.Read() / 1000.0;
    if (!std::isfinite(mCaptureSchedule.latencyCorrection))
        mCaptureSchedule.latencyCorrection = AudioIOLatencyCompensation.GetDefault() / 1000.0;
    mCaptureSchedule.duration = t1 - t0;
    mCaptureSchedule.crossfadeData.clear();
    if (options.crossfadeData)
        mCaptureSchedule.crossfadeData.swap(*options.crossfadeData);
    mCaptureSchedule.position = 0;
    mCaptureSchedule.latencyCorrected.store(false);

    mListener = options.listener;
    mRate = options.rate;
    mFramesEventsRead.value.store(0);
    mFramesEventsWrite.value.store(0);
    mSeekOffset.store(0.0);

    mCaptureSequences = sequences.captureSequences;
    mPlaybackSequences = sequences.playbackSequences;
    mTrackMeterBuffers.clear();
    for (auto& sequence : mPlaybackSequences)
        mTrackMeterBuffers.push_back({ sequence, {} });

    mCaptureChannelMap.clear();
    mSequenceChannelSources.clear();
    ReleaseStreamBuffers();

    mPlaybackSchedule.mTimeQueue.Clear();
    mPlaybackSchedule.Prepare(t0, t1, options, mCaptureSequences.empty() ? nullptr : &mCaptureSchedule);

    auto listener = mListener.lock();
    const bool playing
        = !sequences.playbackSequences.empty() || !sequences.otherPlayableSequences.empty() || mSoftwarePlaythrough;
    const unsigned playbackChannels = playing ? 2 : 0;
    unsigned captureChannels = 0;
    if (!mCaptureSequences.empty()) {
        captureChannels = static_cast<unsigned>(RecordChannelsSetting(1));
        MapCaptureChannels(captureChannels);
        auto first = mCaptureSequences.front().get();
        mCaptureFormat = first ? first->GetSampleFormat() : floatSample;
        mCaptureRate = first ? first->GetRate() : mRate;
        if (listener)
            listener->OnCaptureStarting();
    } else {
        mCaptureFormat = floatSample;
        mCaptureRate = 44100;
    }

    auto failB = [&] {
        listener.reset();
        mPlaybackSequences.clear();
        mTrackMeterBuffers.clear();
        mCaptureSequences.clear();
        for (auto& extension : mExtensions)
            extension->AbortOtherStream();
        mPlaybackSchedule.InvalidatePolicy();
        return 0;
    };
    auto failA = [&] {
        if (captureChannels > 0 && listener)
            listener->OnCaptureStopped();
        mStreamToken.store(0);
        return failB();
    };

    const bool opened = StartPortAudioStream(options, playbackChannels, captureChannels);
    mPlaybackSchedule.GetPolicy().Initialize(mPlaybackSchedule, mRate);
    const double skip = mCaptureSchedule.preRoll - mCaptureSchedule.latencyCorrection;
    mFramesToSkip.store(skip > 0 ? static_cast<uint64_t>(skip * mRate) : 0);
    if (!opened)
        return failA();

    const PaStreamInfo* info
        = (mPortStreamV19 && mLastPaError == paNoError) ? PortAudio().GetStreamInfo(mPortStreamV19) : nullptr;
    for (auto& extension : mExtensions)
        if (!extension->StartOtherStream(sequences, info, t0, mRate))
            return failA();

    if (options.startTime && std::isfinite(*options.startTime))
        t0 = std::min(*options.startTime, t0);
    if (!AllocateBuffers(options, sequences, t0, mixerLimit, options.rate))
        return failB();

    if (options.startTime && std::isfinite(*options.startTime)) {
        mPlaybackSchedule.SetTrackTime(*options.startTime);
        const double time = mPlaybackSchedule.GetPolicy().ShiftTrackTime(mPlaybackSchedule, 0);
        mPlaybackSchedule.SetTrackTime(time);
        for (auto& mixer : mPlaybackMixers)
            mixer->Reposition(*options.startTime, false);
    }
    mPlaybackSchedule.mTimeQueue.Prime(mPlaybackSchedule.GetTrackTime());

    mExchangeOnce.store(true);
    while (mExchangeOnce.load()) {
        if (options.primeWaitMillis) {
            const int wait = options.primeWaitMillis();
            if (wait > 0)
                Sleep(wait);
        } else
            Sleep(50);
    }

    if (mNumPlaybackChannels > 0 || mNumCaptureChannels > 0) {
        mStreamToken.store(++nextStreamToken);
        StartExchangeLoop();
        mStopFadeOut.store(false);
        mLastCallbackMillis.store(SteadyMillis());
        const PaError error = PortAudio().StartStream(mPortStreamV19);
        if (error != paNoError) {
            WaitThreadRunning();
            StopExchangeLoop();
            WaitThreadStopped();
            mStreamToken.store(0);
            if (mNumCaptureChannels > 0 && listener)
                listener->OnCaptureStopped();
            StartStreamCleanup(false);
            BasicUI::MessageBox(TranslatableString::Verbatim(wxString(PortAudio().GetErrorText(error), wxConvUTF8)));
            return failB();
        }
    }

    if (listener)
        listener->OnStreamRate(static_cast<int>(mRate));
    PublishStream(true, mNumPlaybackChannels, mNumCaptureChannels, AudioIOEvent::Capture);
    if (mNumPlaybackChannels > 0 || mNumCaptureChannels > 0)
        WaitThreadRunning();
    return mStreamToken.load();
}

void AudioIO::ReleaseStreamBuffers()
{
    mPlaybackBuffers.clear();
    mScratchBuffers.clear();
    mScratchPointers.clear();
    mPlaybackMixers.clear();
    mProcessingBuffers.clear();
    mMasterBuffers.clear();
    mCaptureBuffers.clear();
    mResamplers.clear();
}

void AudioIO::CloseDeviceStream(bool abort)
{
    if (!mPortStreamV19)
        return;
    auto& pa = PortAudio();
    const bool running = pa.IsStreamStopped(mPortStreamV19) == 0;
    // On JACK, a running stream whose server went away cannot be stopped: the host waits for a
    // callback for ever. Such a stream is left open, and the stop goes on. A live server calls
    // back within one of its buffers.
    bool silent = false;
    if (running && mUsingJack) {
        const int64_t seen = mLastCallbackMillis.load();
        const int64_t since = SteadyMillis();
        while (mLastCallbackMillis.load() == seen && !silent) {
            Sleep(2);
            silent = SteadyMillis() - since > deadDeviceMillis;
        }
    }
    if (silent) {
        wxLogDebug(wxT("AudioIO: the device stopped calling back; its stream is left open"));
        mPortStreamV19 = nullptr;
        return;
    }
    if (abort || running)
        pa.AbortStream(mPortStreamV19);
    pa.CloseStream(mPortStreamV19);
    mPortStreamV19 = nullptr;
}

void AudioIO::StartStreamCleanup(bool onlyBuffers)
{
    mPlaybackBuffers.clear();
    for (auto& entry : mTrackMeterBuffers)
        for (auto& ring : entry.rings)
            ring.reset();
    mScratchBuffers.clear();
    mScratchPointers.clear();
    mPlaybackMixers.clear();
    mCaptureBuffers.clear();
    mResamplers.clear();
    mPlaybackSchedule.mTimeQueue.Clear();
    if (!onlyBuffers) {
        CloseDeviceStream(true);
        mStreamToken.store(0);
    }
    mPlaybackSchedule.GetPolicy().Finish(mPlaybackSchedule);
}

void AudioIO::StopStream()
{
    StopMeters();
    ClearMeters();
    if (!mPortStreamV19) {
        mStreamToken.store(0);
        if (mRecordingExceptions.load() != 0)
            --mRecordingExceptions;
        mCaptureSchedule.crossfadeData.clear();
        return;
    }

    if (mExchangeLoop.load()) {
        mStopFadeOut.store(true);
        if (mMicroFades) {
            const auto ms = static_cast<long>(AudioIOLatencySeconds() * 1000.0);
            if (ms <= 149 && ms + 50 > 0)
                Sleep(static_cast<int>(ms + 50));
        }
    }

    std::lock_guard suspend { mSuspendMutex };
    const bool wasLooping = mExchangeLoop.load() || mMonitorLoop.load();
    StopExchangeLoop();
    CloseDeviceStream(false);
    if (wasLooping)
        WaitThreadStopped();
    for (auto& extension : mExtensions)
        extension->StopOtherStream();

    auto listener = mListener.lock();
    if (mStreamToken.load() > 0)
        RequestExchangeOnce(50);

    mPlaybackBuffers.clear();
    mScratchBuffers.clear();
    mScratchPointers.clear();
    mPlaybackMixers.clear();
    mProcessingBuffers.clear();
    mMasterBuffers.clear();
    mPlaybackSchedule.mTimeQueue.Clear();
    mTrackMeterBuffers.clear();

    if (mStreamToken.load() > 0 && !mCaptureSequences.empty())
        FinishRecording(listener);
    else if (mNumCaptureChannels > 0 && listener)
        listener->OnCaptureStopped();

    BasicUI::RunLater([this] {
        if (AudioIO::Get() != this)
            return;
        if (mPortStreamV19 && mNumCaptureChannels > 0)
            return;
        std::this_thread::yield();
        std::lock_guard lock { mPostRecordingMutex };
        if (mPostRecordingAction) {
            auto action = std::move(mPostRecordingAction);
            mPostRecordingAction = nullptr;
            action();
        }
        mDelayingActions = false;
    });

    const int token = mStreamToken.exchange(0);
    PublishStream(
        false, mNumPlaybackChannels, mNumCaptureChannels, token == 0 ? AudioIOEvent::Monitor : AudioIOEvent::Capture);

    mOwningProject.reset();
    mNumCaptureChannels = mNumPlaybackChannels = 0;
    mPlaybackSequences.clear();
    mCaptureSequences.clear();
    mCaptureChannelMap.clear();
    mSequenceChannelSources.clear();

    mPlaybackSchedule.GetPolicy().Finish(mPlaybackSchedule);
    if (listener)
        listener->OnStreamRate(0);
    mPlaybackSchedule.InvalidatePolicy();
    if (mRecordingExceptions.load() != 0)
        --mRecordingExceptions;
    mCaptureSchedule.crossfadeData.clear();
}

void AudioIO::FinishRecording(const std::shared_ptr<AudioIOListener>& listener)
{
    mCaptureBuffers.clear();
    mResamplers.clear();
    auto deferred = [](std::exception_ptr failure) {
        MarigoldException::EnqueueAction(failure, [](MarigoldException* exception) {
            if (exception)
                exception->ReportDeferred();
        });
    };
    for (auto& sequence : mCaptureSequences)
        if (auto track = sequence.get()) {
            try {
                track->Flush();
            } catch (const MarigoldException&) {
                deferred(std::current_exception());
            }
        }
    // An input overflow the device reported while every frame still fitted leaves an interval
    // of no length: there is no gap to fill, and inserting nothing is refused by the track.
    const bool gaps = std::any_of(mLostCaptureIntervals.begin(), mLostCaptureIntervals.end(),
        [](const DropoutInterval& interval) { return interval.duration > 0; });
    if (gaps) {
        std::optional<TransactionScope> transaction;
        if (auto owner = mOwningProject.lock())
            transaction.emplace(*owner, "Dropouts");
        for (auto& interval : mLostCaptureIntervals)
            for (auto& sequence : interval.duration > 0 ? mCaptureSequences : decltype(mCaptureSequences) {})
                if (auto track = sequence.get()) {
                    try {
                        track->InsertSilence(interval.start, interval.duration);
                    } catch (const MarigoldException&) {
                        deferred(std::current_exception());
                    }
                }
        if (transaction)
            transaction->Commit();
    }
    if (listener) {
        listener->OnCaptureCommit();
        if (mNumCaptureChannels > 0)
            listener->OnCaptureStopped();
    }
}

void AudioIO::EndMonitoring()
{
    if (mPortStreamV19 && mStreamToken.load() == 0) {
        StopStream();
        WaitWhileBusy();
    }
}

void AudioIO::WaitWhileBusy()
{
    while (mStreamToken.load() != 0)
        Sleep(100);
}

void AudioIO::OnAudioThreadFailure(std::exception_ptr failure)
{
    if (IsBusy())
        StopStream();
    wxString what = wxT("unknown");
    try {
        std::rethrow_exception(failure);
    } catch (const MarigoldException& exception) {
        const_cast<MarigoldException&>(exception).ReportDeferred();
        return;
    } catch (const std::exception& exception) {
        what = wxString::FromUTF8(exception.what());
    } catch (...) { }
    wxLogDebug(wxT("AudioIO: the audio thread failed: %s"), what);
    BasicUI::MessageBox(AudioText("Playback stopped: the audio thread failed (%1).").AddWxStringArg(what));
}

double AudioIO::GetBestRate(bool capturing, bool playing, double rate)
{
    if (mCachedBestRateIn != 0 && mCachedBestRateIn == rate && mCachedBestRateCapturing == capturing
        && mCachedBestRatePlaying == playing)
        return mCachedBestRateOut;
    if (capturing)
        wxLogDebug(wxT("AudioIO::GetBestRate() for capture"));
    if (playing)
        wxLogDebug(wxT("AudioIO::GetBestRate() for playback"));
    wxLogDebug(wxT("GetBestRate() suggested rate %.0lf Hz"), rate);

    const long requested = std::isfinite(rate) && rate > 0 && rate < 1e7 ? static_cast<long>(rate) : 0;
    long result = 0;
    if (capturing && !playing)
        result = GetClosestSupportedCaptureRate(-1, requested);
    else if (playing && !capturing)
        result = GetClosestSupportedPlaybackRate(-1, requested);
    else
        result = GetClosestSupportedSampleRate(-1, -1, requested);
    if (result == 0)
        wxLogDebug(wxT("GetBestRate() Error - no supported sample rates"));
    else if (result != rate)
        wxLogDebug(wxT("GetBestRate() Returning highest supported rate - %.0ld Hz"), result);

    mCachedBestRateIn = rate;
    mCachedBestRateCapturing = capturing;
    mCachedBestRatePlaying = playing;
    mCachedBestRateOut = result;
    return result;
}

wxString AudioIO::LastPaErrorString() const
{
    return wxString::Format(
        wxT("%d %s."), static_cast<int>(mLastPaError), wxString(PortAudio().GetErrorText(mLastPaError), wxConvUTF8));
}

bool AudioIO::StartPortAudioStream(
    const AudioIOStartStreamOptions& options, unsigned playbackChannels, unsigned captureChannels)
{
    auto& pa = PortAudio();
    mPauseFrames = 0;
    mOwningProject.reset();
    if (!options.project)
        return false;
    SetOwningProject(options.project);

    ClearMeters();
    mRate = 0;
    mLastPaError = paNoError;

    if (UseDeviceSampleRate.Read()) {
        const int device = playbackChannels > 0 ? getPlayDevIndex() : getRecordDevIndex();
        if (DeviceManager::IsAsioDevice(device))
            mRate = 0;
    }
    bool useInputDefaultRate = false;
    if (mRate == 0) {
        mRate = GetBestRate(captureChannels > 0, playbackChannels > 0, options.rate);
        useInputDefaultRate = captureChannels > 0 && playbackChannels > 0 && mRate == 0;
    }
    if (mCaptureFormat == int24Sample)
        mCaptureFormat = floatSample;

    mNumPlaybackChannels = playbackChannels;
    mNumCaptureChannels = captureChannels;

    const double latency = AudioIOLatencySeconds() * 1000.0;
    PaStreamParameters output {};
    PaStreamParameters input {};
    const PaHostApiInfo* host = nullptr;
    if (playbackChannels > 0) {
        output.device = getPlayDevIndex();
        auto info = pa.GetDeviceInfo(output.device);
        if (!info || info->maxOutputChannels <= 0) {
            mLastPaError = paInvalidDevice;
            mOwningProject.reset();
            return false;
        }
        host = HostOf(output.device);
        output.channelCount = static_cast<int>(playbackChannels);
        output.sampleFormat = paFloat32;
        output.hostApiSpecificStreamInfo = nullptr;
        const auto type = host ? host->type : paInDevelopment;
        if (type == paWASAPI)
            output.suggestedLatency = mSoftwarePlaythrough ? info->defaultLowOutputLatency : 0.0;
        else if (type == paMME)
            output.suggestedLatency = latency / 1000.0;
        else
            output.suggestedLatency = mSoftwarePlaythrough ? info->defaultLowOutputLatency : latency / 1000.0;
        mOutputMeter = options.playbackMeter;
    }
    if (captureChannels > 0) {
        input.device = getRecordDevIndex();
        auto info = pa.GetDeviceInfo(input.device);
        if (!info || info->maxInputChannels <= 0) {
            mLastPaError = paInvalidDevice;
            mOwningProject.reset();
            return false;
        }
        auto inputHost = HostOf(input.device);
        if (inputHost && inputHost->type == paWASAPI && useInputDefaultRate)
            mRate = info->defaultSampleRate;
        if (!host)
            host = inputHost;
        input.channelCount = static_cast<int>(captureChannels);
        input.sampleFormat = mCaptureFormat == int16Sample ? paInt16 : paFloat32;
        input.hostApiSpecificStreamInfo = nullptr;
        const bool mme = inputHost && inputHost->type == paMME;
        input.suggestedLatency = mSoftwarePlaythrough && !mme ? info->defaultHighInputLatency : latency / 1000.0;
        SetCaptureMeter(options.project, options.captureMeter);
    }
    mUsingAlsa = host && host->type == alsaHost;
    mUsingJack = host && host->type == jackHost;

    StartMeters();
    // The callback's scratch is sized here, before the device can call: generous enough for
    // any period a host picks by itself, and larger buffers are handled in parts.
    ReserveCallbackScratch(std::max<size_t>(8192, static_cast<size_t>(std::ceil(latency / 1000.0 * mRate))));

    mLastCallbackMillis.store(SteadyMillis());
    const int attempts = DeviceManager::Instance()->GetTimeSinceRescan() < 10.0f ? 5 : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        mLastPaError = pa.OpenStream(&mPortStreamV19, captureChannels > 0 ? &input : nullptr,
            playbackChannels > 0 ? &output : nullptr, mRate, paFramesPerBufferUnspecified, paNoFlag, &CallbackOfStream,
            nullptr);
        if (mLastPaError == paNoError)
            break;
        mPortStreamV19 = nullptr;
        wxLogDebug(wxT("Attempt %u to open capture stream failed with: %d"), attempt, mLastPaError);
        Sleep(1000);
    }
    if (mLastPaError != paNoError) {
        mOwningProject.reset();
        return false;
    }

    auto info = pa.GetStreamInfo(mPortStreamV19);
    const double outputLatency = info ? info->outputLatency : 0.0;
    const double inputLatency = info ? info->inputLatency : 0.0;
    const double streamRate = info && info->sampleRate > 0 ? info->sampleRate : mRate;
    const double latencySeconds = mUsingJack ? latency / 1000.0 : outputLatency;
    if (AudioIOAutomaticLatencyCompensation.Read())
        mCaptureSchedule.latencyCorrection = -(inputLatency + latencySeconds);
    mOutputLatencyMs = latencySeconds * 1000.0;
    mInputLatencyMs = inputLatency * 1000.0;
    mPlaybackLatencyFrames = static_cast<uint64_t>(std::llround(latencySeconds * streamRate));
    if (mUsingAlsa)
        mPlaybackLatencyFrames *= 3;
    return true;
}

void AudioIO::StartMonitoring(const AudioIOStartStreamOptions& options)
{
    if (IsBusy())
        return;
    if (mPortStreamV19 && mSoftwarePlaythrough != options.softwarePlaythrough)
        EndMonitoring();
    if (mPortStreamV19)
        return;

    const sampleFormat format = floatSample;
    const size_t channels = RecordChannelsSetting(1);
    mUsingAlsa = false;
    mSoftwarePlaythrough = options.softwarePlaythrough;
    mCaptureFormat = format;
    mCaptureRate = 44100;
    if (!StartPortAudioStream(options, mSoftwarePlaythrough ? 2 : 0, static_cast<unsigned>(channels))) {
        wxLogMessage(wxT("Error opening recording device for monitoring. Error code: %s"), LastPaErrorString());
        return;
    }

    mMonitorLoop.store(true);
    mLastPaError = PortAudio().StartStream(mPortStreamV19);
    if (mLastPaError != paNoError) {
        // Announce nothing for a device that would not start: close it and stay idle.
        wxLogMessage(wxT("Error opening recording device for monitoring. Error code: %s"), LastPaErrorString());
        mMonitorLoop.store(false);
        CloseDeviceStream(true);
        mOwningProject.reset();
        mNumCaptureChannels = mNumPlaybackChannels = 0;
        return;
    }
    Publish({ options.project.get(), AudioIOEvent::Monitor, true });
    if (auto listener = mListener.lock())
        listener->OnStreamRate(static_cast<int>(mRate));
    WaitThreadRunning();
}

bool AudioIO::AllocateBuffers(const AudioIOStartStreamOptions&, const TransportSequences& sequences, double t0,
    double mixerLimit, double requestedRate)
{
    auto& policy = mPlaybackSchedule.GetPolicy();
    const auto durations = policy.SuggestedDurations(mPlaybackSchedule);
    const double playbackTime = std::round(durations.sliceSeconds * mRate) / mRate;
    wxASSERT_MSG(playbackTime >= 0, wxT("playbackTime >= 0"));
    mPlaybackSamplesToCopy = static_cast<size_t>(std::max(0.0, playbackTime * mRate));
    mPlaybackRingSeconds = durations.ringSeconds;
    mCaptureRingSeconds = mNumCaptureChannels > 15 ? 12.5 : 4.5 + 0.5 * mNumCaptureChannels;
    mMinCaptureSecsToCopy = 0.2;

    auto outOfMemory = [this] {
        BasicUI::MessageBox(AudioText("Out of memory!"));
        StartStreamCleanup(false);
        return false;
    };
    auto roundUp = [this](size_t frames) {
        const size_t block = std::max<size_t>(mPlaybackSamplesToCopy, 1);
        return (frames + block - 1) / block * block;
    };

    while (true) {
        try {
            if (mNumPlaybackChannels > 0) {
                size_t ringFrames = std::max(static_cast<size_t>(std::llround(mPlaybackRingSeconds * mRate)),
                    static_cast<size_t>(2 * mPlaybackLatencyFrames));
                ringFrames = roundUp(ringFrames);
                mPlaybackRingSeconds = ringFrames / mRate;
                mPlaybackBuffers.clear();
                mProcessingBuffers.clear();
                mMasterBuffers.clear();
                if (mPlaybackSequences.empty())
                    mPlaybackBuffers.resize(1);
                else {
                    mPlaybackBuffers.resize(mNumPlaybackChannels);
                    size_t channels = 0;
                    for (auto& sequence : mPlaybackSequences)
                        channels += sequence->NChannels();
                    mProcessingBuffers.resize(channels);
                    for (auto& buffer : mProcessingBuffers)
                        buffer.reserve(ringFrames);
                    mMasterBuffers.resize(mNumPlaybackChannels);
                    for (auto& buffer : mMasterBuffers)
                        buffer.reserve(ringFrames);
                    mScratchBuffers.assign(2 * mNumPlaybackChannels + 1, std::vector<float>(ringFrames));
                    mScratchPointers.clear();
                    for (auto& buffer : mScratchBuffers)
                        mScratchPointers.push_back(buffer.data());
                }
                for (auto& ring : mPlaybackBuffers)
                    ring = std::make_unique<RingBuffer>(floatSample, ringFrames);

                mPlaybackMixers.clear();
                const auto warp = policy.WarpOptionsFor(mPlaybackSchedule);
                mOldPlaybackGain = 0.0f;
                mPlaybackQueueMinimum = roundUp(
                    std::max<size_t>(std::min<size_t>(std::llround(mRate * durations.queueSeconds), ringFrames),
                        mPlaybackLatencyFrames));

                for (auto& sequence : mPlaybackSequences) {
                    const bool preroll
                        = std::find(sequences.prerollSequences.begin(), sequences.prerollSequences.end(), sequence)
                        != sequences.prerollSequences.end();
                    const double start = sequences.prerollSequences.empty() ? t0 : mPlaybackSchedule.mT0;
                    const double stop = preroll ? t0 : mixerLimit;
                    Mixer::Inputs inputs;
                    inputs.emplace_back(sequence);
                    mPlaybackMixers.push_back(std::make_unique<Mixer>(std::move(inputs), std::nullopt, false, warp,
                        static_cast<unsigned>(sequence->NChannels()), start, stop, mRate,
                        std::max(mPlaybackSamplesToCopy, mPlaybackQueueMinimum), false, floatSample, false, nullptr,
                        GainMode::Ignore));
                }
                mPlaybackSchedule.mTimeQueue.Init((ringFrames + 479) / 480 + 1);
            }

            const size_t meterFrames = std::max<size_t>(
                2 * mPlaybackLatencyFrames, static_cast<size_t>(std::llround(mPlaybackRingSeconds * mRate)));
            for (auto& entry : mTrackMeterBuffers)
                for (size_t c = 0; c < 2; ++c)
                    entry.rings[c]
                        = c < mNumPlaybackChannels ? std::make_unique<RingBuffer>(floatSample, meterFrames) : nullptr;

            if (mNumCaptureChannels > 0) {
                const auto captureFrames = static_cast<size_t>(mRate * mCaptureRingSeconds + 0.5);
                if (captureFrames <= 99)
                    return outOfMemory();
                mCaptureBuffers.clear();
                mResamplers.clear();
                mCaptureBuffers.resize(mNumCaptureChannels);
                mResamplers.resize(mNumCaptureChannels);
                mCaptureFactor = requestedRate / mRate;
                if (!std::isfinite(mCaptureFactor) || mCaptureFactor <= 0)
                    mCaptureFactor = 1.0;
                for (size_t i = 0; i < mNumCaptureChannels; ++i) {
                    mCaptureBuffers[i] = std::make_unique<RingBuffer>(mCaptureFormat, captureFrames);
                    mResamplers[i] = std::make_unique<Resample>(true, mCaptureFactor, mCaptureFactor);
                }
            }
            return true;
        } catch (const std::bad_alloc&) {
            StartStreamCleanup(true);
            mPlaybackRingSeconds /= 2;
            mCaptureRingSeconds /= 2;
            mMinCaptureSecsToCopy /= 2;
            mPlaybackSamplesToCopy /= 2;
            if (std::llround(mPlaybackRingSeconds * mRate) <= 99 || mPlaybackSamplesToCopy <= 99)
                return outOfMemory();
        } catch (...) {
            StartStreamCleanup(false);
            return false;
        }
    }
}

void AudioIO::SetMixerLevels(int inputSource, float recordVolume, float playbackVolume)
{
    mMixerOutputVolume.store(playbackVolume);
    AudioIOPlaybackVolume.Write(playbackVolume);
    mInputVolume = recordVolume;
    if (mHwMixer) {
        SetInputSource(inputSource);
        if (mInputMixerWorks && recordVolume != GetInputVolume(mHwMixer))
            SetInputVolume(mHwMixer, recordVolume);
    }
}

void AudioIO::GetMixerLevels(int& inputSource, float& recordVolume, float& playbackVolume) const
{
    playbackVolume = mMixerOutputVolume.load();
    if (mHwMixer) {
        inputSource = GetCurrentInputSource(mHwMixer);
        recordVolume = mInputMixerWorks ? GetInputVolume(mHwMixer) : mInputVolume;
    } else {
        inputSource = 0;
        recordVolume = mInputVolume;
    }
}

std::vector<wxString> AudioIO::GetInputSourceNames() const
{
    std::vector<wxString> names;
    if (!mHwMixer) {
        wxLogDebug(wxT("AudioIO::GetInputSourceNames(): hardware mixer not initialised!"));
        return names;
    }
    const int count = GetNumInputSources(mHwMixer);
    for (int i = 0; i < count; ++i)
        names.push_back(wxString(GetInputSourceName(mHwMixer, i), wxConvLocal));
    return names;
}

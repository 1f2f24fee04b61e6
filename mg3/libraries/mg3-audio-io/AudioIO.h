#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "AudioIOBase.h"
#include "AudioIOStreamOptions.h"
#include "Observer.h"
#include "PlaybackSchedule.h"
#include "SampleFormat.h"

class AudioIOExt;
class Mixer;
class Resample;
class RingBuffer;

//! Milliseconds of the steady clock; safe on the device callback's thread
int64_t SteadyMillis();

//! Frames played or recorded by one device buffer, with the time they are heard or were taken
struct FramesEvent
{
    std::chrono::steady_clock::time_point time;
    uint32_t frames;
};

//! A gap in a recording, in seconds of track time
struct DropoutInterval
{
    double start;
    double duration;
};

//! The device callback and the audio thread of the engine's one audio I/O object
/*!
 Three threads share this object:
 - the device callback's thread runs ProcessCallback: it takes no lock, allocates nothing, sleeps
   never and prints nothing; its scratch memory is sized when the stream opens, and a buffer
   larger than that is processed in parts;
 - the audio thread runs AudioThreadBody: it keeps the playback rings full, drains the capture
   rings, performs seeks and prints the lost-samples report;
 - the main thread starts and stops streams (AudioIO) and pops frame events.
 They meet only in the ring buffers, the time queue, the frame-event queue and atomics.
 */
class AudioIoCallback : public AudioIOBase
{
public:
    AudioIoCallback();
    ~AudioIoCallback() override;

    //! The device callback's thread; input interleaved in the capture format, output float
    int ProcessCallback(const void* input, float* output, unsigned long frames,
        const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags);

    //! Main thread; publish announces the pause to observers
    void SetPaused(bool paused, bool publish = true);
    bool IsCapturing() const;
    //! Main thread: the next frame event, if any
    std::optional<FramesEvent> PopFramesEvent();

    //! The callback's frame-event queue holds at most this many less one
    static constexpr size_t framesEventCapacity = 512;

    // Hand-shake with the audio thread; the main thread waits in 50 ms sleeps
    void StartExchangeLoop();
    void StopExchangeLoop();
    void WaitThreadRunning();
    void WaitThreadStopped();
    void RequestExchangeOnce(int sleepMs);

    //! Runs an action on the main thread once recording has ended
    void CallAfterRecording(std::function<void()> action);
    bool DelayingActions() const;

    PlaybackSchedule& GetSchedule() { return mPlaybackSchedule; }
    const CaptureSchedule& GetCaptureSchedule() const { return mCaptureSchedule; }
    //! Captured frames that found no room since the stream started
    uint64_t LostSamples() const { return mLostSamples.load(std::memory_order_acquire); }
    //! Main thread, after the stream stopped or between callbacks in a test
    const std::vector<DropoutInterval>& LostCaptureIntervals() const { return mLostCaptureIntervals; }
    //! Main thread, between streams: about one captured buffer in a hundred is dropped, as a
    //! device that loses input would, so that the recovery of a recording can be seen
    void SimulateRecordingErrors(bool simulate) { mSimulateRecordingErrors = simulate; }

protected:
    //! The audio thread's loop, until finish is set
    void AudioThreadBody(std::atomic<bool>& finish);

    // Audio thread
    void ExchangeBuffers();
    void RefillPlayback();
    bool MixPlaybackSlices(size_t available);
    void DrainRecordBuffers();
    void PerformSeek();
    void ReportLostSamples();
    //! Audio thread or main thread before the stream runs
    void MapCaptureChannels(size_t channels);

    size_t CommonFreePlayback() const;
    size_t CommonReadyPlayback() const;
    size_t CommonWrittenPlayback() const;
    size_t CommonAvailableCapture() const;
    bool SequenceShouldBeSilent(const PlayableSequence& sequence) const;

    // Device callback
    void ProcessBlock(const void* input, float* output, size_t frames, PaStreamCallbackFlags statusFlags);
    bool FillOutputBuffers(float* output, size_t frames, float* outputMeterFloats);
    size_t DrainInputBuffers(const void* input, size_t frames, PaStreamCallbackFlags statusFlags, float* scratch);
    void DoPlaythrough(const void* input, float* output, size_t frames, float* outputMeterFloats);
    void CheckCompletion(size_t framesOutput);
    int CountSoloing() const;
    void SendInputMeter(const float* samples, size_t frames, std::chrono::steady_clock::time_point time);
    void CheckSoundActivation(const float* samples, size_t frames);
    void SendOutputMeter(const float* samples, size_t frames, std::chrono::steady_clock::time_point time);
    void PushFramesEvent(FramesEvent event);
    void AddDropout(double start, double duration);

    //! Sizes the callback's scratch memory for buffers of up to this many frames
    void ReserveCallbackScratch(size_t frames);
    //! Main thread: the audio thread caught something it cannot handle itself
    virtual void OnAudioThreadFailure(std::exception_ptr failure) = 0;

    // Stream state, set by the main thread before the stream runs
    std::vector<std::shared_ptr<const PlayableSequence>> mPlaybackSequences;
    std::vector<std::shared_ptr<RecordableSequence>> mCaptureSequences;
    struct TrackMeterBuffers
    {
        std::shared_ptr<const PlayableSequence> sequence;
        std::unique_ptr<RingBuffer> rings[2];
    };
    std::vector<TrackMeterBuffers> mTrackMeterBuffers;
    std::vector<std::unique_ptr<RingBuffer>> mPlaybackBuffers;
    std::vector<std::unique_ptr<RingBuffer>> mCaptureBuffers;
    std::vector<std::unique_ptr<Resample>> mResamplers;
    std::vector<std::unique_ptr<Mixer>> mPlaybackMixers;
    std::vector<std::vector<float>> mProcessingBuffers;
    std::vector<std::vector<float>> mMasterBuffers;
    std::vector<std::vector<float>> mScratchBuffers;
    std::vector<float*> mScratchPointers;
    struct ChannelSlot
    {
        size_t sequence;
        size_t channel;
    };
    std::vector<ChannelSlot> mCaptureChannelMap;
    std::vector<std::vector<size_t>> mSequenceChannelSources;
    bool mDownmixStereo {};

    size_t mNumCaptureChannels {};
    size_t mNumPlaybackChannels {};
    sampleFormat mCaptureFormat { floatSample };
    double mCaptureRate { 44100 };
    double mCaptureFactor { 1.0 };
    size_t mPlaybackSamplesToCopy {};
    size_t mPlaybackQueueMinimum {};
    double mPlaybackRingSeconds {};
    double mCaptureRingSeconds {};
    double mMinCaptureSecsToCopy {};
    uint64_t mPlaybackLatencyFrames {};
    double mOutputLatencyMs {};
    double mInputLatencyMs {};

    bool mMicroFades {};
    bool mSoftwarePlaythrough {};
    bool mSoundActivated {};
    float mSilenceLevel {};
    bool mDetectDropouts { true };
    bool mDetectUpstreamDropouts { true };
    bool mSimulateRecordingErrors {};
    std::atomic<float> mMixerOutputVolume { 1.0f };
    float mInputVolume { 1.0f };
    std::weak_ptr<AudioIOListener> mListener;
    std::vector<std::unique_ptr<AudioIOExt>> mExtensions;

    // Shared between the threads
    std::atomic<double> mSeekOffset { 0.0 };
    std::atomic<bool> mExchangeOnce { false };
    std::atomic<bool> mExchangeLoop { false };
    std::atomic<bool> mMonitorLoop { false };
    std::atomic<bool> mExchangeActive { false };
    std::atomic<int> mThreadAck { 0 };
    std::atomic<bool> mStopFadeOut { false };
    std::atomic<int> mRecordingExceptions { 0 };
    std::atomic<uint64_t> mLostSamples { 0 };
    //! Counted by the callback, printed by the audio thread
    std::atomic<uint64_t> mLostSamplesToReport { 0 };
    std::atomic<uint64_t> mFramesToSkip { 0 };

    //! The seek hand-over: the callback requests, the audio thread repositions, the callback
    //! empties the rings it reads, the audio thread refills them; the callback outputs silence
    //! until it is idle again
    enum class SeekStage : int {
        idle,
        requested,
        discard,
        refill,
    };
    std::atomic<SeekStage> mSeekStage { SeekStage::idle };

    // Device callback state
    int mCallbackReturn {};
    //! Counted by the callback, read by the audio thread
    std::atomic<int> mHasSoloTracks { 0 };
    uint64_t mPauseFrames {};
    float mOldPlaybackGain {};
    size_t mMaxFramesOutput {};
    std::atomic<int64_t> mLastOutputMillis { 0 };
    //! Steady-clock milliseconds of the latest callback, or of the stream's opening
    std::atomic<int64_t> mLastCallbackMillis { 0 };
    std::vector<DropoutInterval> mLostCaptureIntervals;
    //! Dropouts beyond the reserved list; counted instead of stored
    std::atomic<uint64_t> mUnrecordedDropouts { 0 };
    std::vector<float> mCallbackScratch;
    std::vector<float> mCallbackMeterArea;
    std::vector<unsigned char> mCallbackInputArea;
    std::vector<float> mCallbackChannelBuffer;
    size_t mCallbackFramesCapacity {};

    struct alignas(64) QueueIndex
    {
        std::atomic<uint64_t> value { 0 };
    };
    QueueIndex mFramesEventsRead;
    QueueIndex mFramesEventsWrite;
    std::vector<FramesEvent> mFramesEvents;

    PlaybackSchedule mPlaybackSchedule;
    CaptureSchedule mCaptureSchedule;

    std::mutex mSuspendMutex;
    std::mutex mPostRecordingMutex;
    std::function<void()> mPostRecordingAction;
    bool mDelayingActions {};

    //! Set once the audio thread caught a failure it cannot handle itself
    std::atomic<bool> mAudioThreadFailed { false };

    std::thread mAudioThread;
    std::atomic<bool> mFinishAudioThread { false };
};

//! The engine's one audio input/output object
/*!
 StartStream, StopStream, StartMonitoring, the mixer levels and Init/Deinit belong to the main
 thread. A stream is identified by its token: 0 idle, -1 while starting, positive while running.
 Observers get one event per direction when a stream starts and one when it stops.
 */
class AudioIO final : public AudioIoCallback, public Observer::Publisher<AudioIOEvent, true>
{
public:
    static AudioIO* Get();
    //! Creates the one instance (replacing any) and starts its audio thread
    static void Init();
    static void Deinit();

    AudioIO();
    ~AudioIO() override;

    //! The stream's token, or 0 when nothing started
    int StartStream(const TransportSequences& sequences, double t0, double t1, double mixerLimit,
        const AudioIOStartStreamOptions& options);
    void StopStream() override;
    void EndMonitoring() override;
    void StartMonitoring(const AudioIOStartStreamOptions& options);
    void WaitWhileBusy();

    void SetOwningProject(const std::shared_ptr<MarigoldProject>& project);
    void ResetOwningProject();
    bool IsOwnedBy(const MarigoldProject* project) const;
    //! Ignored while a stream runs
    void SetListener(const std::shared_ptr<AudioIOListener>& listener);

    //! Asks the running stream to move its play position by seconds
    void SetSeekOffset(double seconds) { mSeekOffset.store(seconds, std::memory_order_release); }
    double GetScheduleTime() const { return mPlaybackSchedule.GetTrackTime(); }
    //! Main thread: follows the frames the bridge popped to the track time being heard
    void ConsumeTimeQueue(size_t frames);

    double GetBestRate(bool capturing, bool playing, double rate);
    wxString LastPaErrorString() const;
    PaError LastPaError() const { return mLastPaError; }
    double GetStreamRate() const { return mRate; }
    double OutputLatencyMs() const { return mOutputLatencyMs; }
    //! The input latency the open stream reported, in milliseconds
    double InputLatencyMs() const { return mInputLatencyMs; }

    void SetMixerLevels(int inputSource, float recordVolume, float playbackVolume);
    void GetMixerLevels(int& inputSource, float& recordVolume, float& playbackVolume) const;
    std::vector<wxString> GetInputSourceNames() const;

private:
    void ForgetBestRate() override { mCachedBestRateIn = 0; }
    bool StartPortAudioStream(
        const AudioIOStartStreamOptions& options, unsigned playbackChannels, unsigned captureChannels);
    bool AllocateBuffers(const AudioIOStartStreamOptions& options, const TransportSequences& sequences, double t0,
        double mixerLimit, double requestedRate);
    void StartStreamCleanup(bool onlyBuffers = false);
    void ReleaseStreamBuffers();
    void CloseDeviceStream(bool abort);
    void FinishRecording(const std::shared_ptr<AudioIOListener>& listener);
    void PublishStream(bool on, size_t playbackChannels, size_t captureChannels, AudioIOEvent::Type captureType);
    void OnAudioThreadFailure(std::exception_ptr failure) override;

    PaError mLastPaError {};
    bool mUsingAlsa {};
    bool mUsingJack {};
    double mCachedBestRateIn {};
    double mCachedBestRateOut {};
    bool mCachedBestRateCapturing {};
    bool mCachedBestRatePlaying {};

    friend class AudioIoCallback;
};

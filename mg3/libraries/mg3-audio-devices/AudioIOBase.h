#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <portaudio.h>
#include <wx/string.h>

#include "AudioIOExtBase.h"
#include "IMeterSender.h"
#include "NonInterferingBase.h"

class MarigoldProject;
struct HwMixer;

//! The device-facing base of the engine's one audio I/O object
/*!
 Status queries may be called from any thread. Device lookup, meters, the hardware mixer, rate
 tests and the device report belong to the main thread: the rate caches and the last device pair
 seen are unguarded. No device lookup fails; the last resort is device index 0.
 */
// Aligned to a cache line, so that the fields the audio threads read share no line with neighbours.
class alignas(NonInterferenceAlignment) AudioIOBase : public NonInterferingBase
{
public:
    //! The one instance, or null before the engine is set up
    static AudioIOBase* Get();

    AudioIOBase();
    virtual ~AudioIOBase();

    AudioIOBase(const AudioIOBase&) = delete;
    AudioIOBase& operator=(const AudioIOBase&) = delete;

    virtual void StopStream() = 0;
    //! Stops a monitoring stream, if that is all that is open, and waits until idle
    virtual void EndMonitoring() = 0;

    bool IsBusy() const;
    bool IsStreamActive() const;
    bool IsStreamActive(int token) const;
    bool IsMonitoring() const;
    bool IsPaused() const;

    //! Ignored while another project's stream runs; a dead meter clears the reference
    void SetCaptureMeter(const std::shared_ptr<MarigoldProject>& project, const std::weak_ptr<IMeterSender>& meter);
    void SetPlaybackMeter(const std::shared_ptr<MarigoldProject>& project, const std::weak_ptr<IMeterSender>& meter);
    void ClearMeters();
    void StartMeters();
    void StopMeters();

    //! Needs an open hardware mixer
    void SetInputSource(int sourceIndex);
    //! Re-examines the configured devices and re-opens the hardware mixer when they changed
    void HandleDeviceChange();

    //! Device indices for a name in the device manager's form; an empty name means the configured one
    static int getPlayDevIndex(const wxString& devName = {});
    static int getRecordDevIndex(const wxString& devName = {});
    static bool DevicesShareHost(const wxString& playbackName, const wxString& recordingName);
    //! The configured recording source's index among the mixer's sources, or -1
    static int getRecordSourceIndex(HwMixer* mixer);

    // Sample rates. A device index of -1 means the configured device of that direction.

    //! The 17 rates every search tries, ascending
    static const std::vector<long> StandardRates;

    static bool IsPlaybackRateSupported(int devIndex, long rate);
    static bool IsCaptureRateSupported(int devIndex, long rate);
    static std::vector<long> GetSupportedPlaybackRates(int devIndex = -1);
    static std::vector<long> GetSupportedCaptureRates(int devIndex = -1);
    static std::vector<long> GetSupportedSampleRates(int playDevice = -1, int recDevice = -1);
    //! 0 when no candidate works
    static long GetClosestSupportedPlaybackRate(int devIndex, long rate);
    static long GetClosestSupportedCaptureRate(int devIndex, long rate);
    static long GetClosestSupportedSampleRate(int playDevice, int recDevice, long rate);
    static int GetOptimalSupportedSampleRate();

    //! Forgets everything remembered by device index; a rescan may have renumbered the devices
    static void ForgetDeviceIndexCaches();

    //! The text report of hosts, devices, rates and the selected pair's mixer
    static wxString GetDeviceInfo();
    static std::vector<AudioIODiagnostics> GetAllDeviceInfo();

    bool InputMixerWorks() const { return mInputMixerWorks; }
    HwMixer* GetHwMixer() const { return mHwMixer; }

protected:
    //! Makes an object the one instance (null destroys it)
    static void SetInstance(std::unique_ptr<AudioIOBase> instance);
    //! Forgets the best rate the stream opening chose, so that the next opening chooses again
    virtual void ForgetBestRate() { }

    std::weak_ptr<MarigoldProject> mOwningProject;
    std::atomic<bool> mPaused { false };
    std::atomic<int> mStreamToken { 0 };
    double mRate {};
    PaStream* mPortStreamV19 {};
    std::weak_ptr<IMeterSender> mInputMeter;
    std::weak_ptr<IMeterSender> mOutputMeter;
    HwMixer* mHwMixer {};
    float mPreviousHWPlaythrough {};
    bool mInputMixerWorks {};
    std::vector<std::unique_ptr<AudioIOExtBase>> mAudioIOExt;
};

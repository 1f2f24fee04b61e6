#include <algorithm>
#include <map>
#include <utility>

#include <wx/log.h>

#include "AudioIOBase.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "PortAudioSeam.h"
#include "internal/DeviceIndexCaches.h"

const std::vector<long> AudioIOBase::StandardRates = { 8000, 9600, 11025, 12000, 15000, 16000, 22050, 24000, 32000,
    44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };

namespace {

// Rates found supported, in order of discovery. Only positive answers are kept, so a rate that
// failed is asked again; the pair cache also keeps searches that found nothing, as 0.
std::map<int, std::vector<long>> cachedPlaybackRates;
std::map<int, std::vector<long>> cachedCaptureRates;
std::map<std::pair<int, int>, std::vector<long>> cachedSampleRates;

bool Contains(const std::vector<long>& rates, long rate)
{
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

bool InCache(const auto& cache, const auto& key, long rate)
{
    const auto found = cache.find(key);
    return found != cache.end() && Contains(found->second, rate);
}

// Candidates in search order: the request, the standard rates above it rising, then those below falling.
std::vector<long> Candidates(long rate)
{
    std::vector<long> candidates { rate };
    for (long standard : AudioIOBase::StandardRates)
        if (standard > rate)
            candidates.push_back(standard);
    for (auto it = AudioIOBase::StandardRates.rbegin(); it != AudioIOBase::StandardRates.rend(); ++it)
        if (*it < rate)
            candidates.push_back(*it);
    return candidates;
}

bool RefusedByHost(const PaDeviceInfo* info, long rate)
{
    const PaHostApiInfo* host = PortAudio().GetHostApiInfo(info->hostApi);
    return host && host->type == paDirectSound && rate > 200000;
}

} // namespace

void ForgetRateCaches()
{
    cachedPlaybackRates.clear();
    cachedCaptureRates.clear();
    cachedSampleRates.clear();
}

bool AudioIOBase::IsPlaybackRateSupported(int devIndex, long rate)
{
    if (devIndex == -1)
        devIndex = getPlayDevIndex();
    if (InCache(cachedPlaybackRates, devIndex, rate))
        return true;
    auto& pa = PortAudio();
    const PaDeviceInfo* info = pa.GetDeviceInfo(devIndex);
    if (!info) {
        wxLogDebug(wxT("IsPlaybackRateSupported() Could not get device info!"));
        return false;
    }
    PaStreamParameters parameters {};
    parameters.device = devIndex;
    parameters.channelCount = 1;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultHighOutputLatency;
    if (RefusedByHost(info, rate))
        return false;
    if (pa.IsFormatSupported(nullptr, &parameters, static_cast<double>(rate)) != paFormatIsSupported)
        return false;
    cachedPlaybackRates[devIndex].push_back(rate);
    return true;
}

bool AudioIOBase::IsCaptureRateSupported(int devIndex, long rate)
{
    if (devIndex == -1)
        devIndex = getRecordDevIndex();
    if (InCache(cachedCaptureRates, devIndex, rate))
        return true;
    auto& pa = PortAudio();
    const PaDeviceInfo* info = pa.GetDeviceInfo(devIndex);
    if (!info) {
        wxLogDebug(wxT("IsCaptureRateSupported() Could not get device info!"));
        return false;
    }
    PaStreamParameters parameters {};
    parameters.device = devIndex;
    parameters.channelCount = AudioIOCaptureTestChannels();
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = AudioIOLatencySeconds();
    if (RefusedByHost(info, rate))
        return false;
    if (pa.IsFormatSupported(&parameters, nullptr, static_cast<double>(rate)) != paFormatIsSupported)
        return false;
    cachedCaptureRates[devIndex].push_back(rate);
    return true;
}

std::vector<long> AudioIOBase::GetSupportedPlaybackRates(int devIndex)
{
    if (devIndex == -1)
        devIndex = getPlayDevIndex();
    std::vector<long> supported;
    for (long rate : StandardRates) {
        if (IsPlaybackRateSupported(devIndex, rate))
            supported.push_back(rate);
        PortAudio().Sleep(10);
    }
    return supported;
}

std::vector<long> AudioIOBase::GetSupportedCaptureRates(int devIndex)
{
    if (devIndex == -1)
        devIndex = getRecordDevIndex();
    std::vector<long> supported;
    for (long rate : StandardRates) {
        if (IsCaptureRateSupported(devIndex, rate))
            supported.push_back(rate);
        PortAudio().Sleep(10);
    }
    return supported;
}

std::vector<long> AudioIOBase::GetSupportedSampleRates(int playDevice, int recDevice)
{
    if (playDevice == -1)
        playDevice = getPlayDevIndex();
    if (recDevice == -1)
        recDevice = getRecordDevIndex();
    const auto playback = GetSupportedPlaybackRates(playDevice);
    const auto capture = GetSupportedCaptureRates(recDevice);
    std::vector<long> both;
    std::set_intersection(playback.begin(), playback.end(), capture.begin(), capture.end(), std::back_inserter(both));
    return both;
}

long AudioIOBase::GetClosestSupportedPlaybackRate(int devIndex, long rate)
{
    if (devIndex == -1)
        devIndex = getPlayDevIndex();
    if (rate == 0)
        return 0;
    for (long candidate : Candidates(rate)) {
        if (IsPlaybackRateSupported(devIndex, candidate))
            return candidate;
        PortAudio().Sleep(10);
    }
    return 0;
}

long AudioIOBase::GetClosestSupportedCaptureRate(int devIndex, long rate)
{
    if (devIndex == -1)
        devIndex = getRecordDevIndex();
    if (rate == 0)
        return 0;
    if (InCache(cachedCaptureRates, devIndex, rate))
        return rate;
    for (long candidate : Candidates(rate)) {
        if (IsCaptureRateSupported(devIndex, candidate))
            return candidate;
        PortAudio().Sleep(10);
    }
    return 0;
}

long AudioIOBase::GetClosestSupportedSampleRate(int playDevice, int recDevice, long rate)
{
    if (playDevice == -1)
        playDevice = getPlayDevIndex();
    if (recDevice == -1)
        recDevice = getRecordDevIndex();
    const std::pair key { playDevice, recDevice };
    if (InCache(cachedSampleRates, key, rate))
        return rate;
    long result = 0;
    for (long candidate : Candidates(rate)) {
        if (IsPlaybackRateSupported(playDevice, candidate) && IsCaptureRateSupported(recDevice, candidate)) {
            result = candidate;
            break;
        }
        PortAudio().Sleep(10);
    }
    cachedSampleRates[key].push_back(result);
    return result;
}

int AudioIOBase::GetOptimalSupportedSampleRate()
{
    const int playDevice = getPlayDevIndex();
    if (DeviceManager::IsAsioDevice(playDevice)) {
        const PaDeviceInfo* info = PortAudio().GetDeviceInfo(playDevice);
        if (info && info->defaultSampleRate > 0)
            return static_cast<int>(info->defaultSampleRate);
        return 44100;
    }
    const long rate = GetClosestSupportedSampleRate(-1, -1, 44100);
    return rate == 0 ? 44100 : static_cast<int>(rate);
}

#include "DeviceManager.h"

#include <map>
#include <stdexcept>

#include <wx/log.h>
#include <wx/strconv.h>

#include "AudioIOBase.h"
#include "HwMixer.h"
#include "PortAudioSeam.h"

namespace {

wxString FromPortAudio(const char* text)
{
    return text ? wxString(text, wxConvWhateverWorks) : wxString {};
}

std::string Utf8(const wxString& text)
{
    const auto buffer = text.utf8_str();
    return buffer.data() ? std::string(buffer.data(), buffer.length()) : std::string {};
}

int DummyStreamCallback(
    const void*, void*, unsigned long, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*)
{
    return paContinue;
}

void FillHostDeviceInfo(DeviceSourceMap& map, const PaDeviceInfo* info, int deviceIndex, bool isInput)
{
    map.deviceIndex = deviceIndex;
    map.hostIndex = info->hostApi;
    map.deviceString = FromPortAudio(info->name);
    const PaHostApiInfo* host = PortAudio().GetHostApiInfo(info->hostApi);
    map.hostString = host ? FromPortAudio(host->name) : wxString {};
    map.numChannels = isInput ? info->maxInputChannels : info->maxOutputChannels;
}

} // namespace

std::string MakeDeviceSourceString(const DeviceSourceMap* map)
{
    if (!map)
        return {};
    std::string name = Utf8(map->deviceString);
    if (map->totalSources > 1)
        name += ": " + Utf8(map->sourceString);
    return name;
}

std::string MakeUniqueDeviceSourceString(const DeviceSourceMap* map, const std::vector<DeviceSourceMap>& maps)
{
    if (!map)
        return {};
    const std::string name = MakeDeviceSourceString(map);
    int repeats = 0;
    for (const auto& other : maps) {
        if (&other == map)
            break;
        if (other.hostString == map->hostString && MakeDeviceSourceString(&other) == name)
            ++repeats;
    }
    return repeats == 0 ? name : name + "#" + std::to_string(repeats + 1);
}

int FindDeviceIndex(const std::vector<DeviceSourceMap>& maps, const std::string& hostName, const std::string& name)
{
    std::string baseName = name;
    int wanted = 0;
    const auto hash = name.rfind('#');
    if (hash != std::string::npos) {
        try {
            const int number = std::stoi(name.substr(hash + 1));
            baseName = name.substr(0, hash);
            wanted = number - 1;
        } catch (const std::logic_error&) {
            // Not a repeat number: the "#" belongs to the name.
        }
    }

    const wxString host(hostName.c_str(), wxConvLibc);
    std::map<std::string, int> seen;
    for (const auto& map : maps) {
        if (map.hostString != host)
            continue;
        const std::string entryName = MakeDeviceSourceString(&map);
        const int occurrence = seen[entryName]++;
        if (entryName == baseName && occurrence == wanted)
            return map.deviceIndex;
    }
    return -1;
}

DeviceManager* DeviceManager::Instance()
{
    static DeviceManager instance;
    return &instance;
}

DeviceManager::DeviceManager()
    : mRescanTime(std::chrono::steady_clock::now())
{ }

DeviceManager::~DeviceManager() = default;

void DeviceManager::Init()
{
    if (!mInited)
        Rescan();
}

const std::vector<DeviceSourceMap>& DeviceManager::GetInputDeviceMaps()
{
    Init();
    return mInputDeviceSourceMaps;
}

const std::vector<DeviceSourceMap>& DeviceManager::GetOutputDeviceMaps()
{
    Init();
    return mOutputDeviceSourceMaps;
}

const DeviceSourceMap* DeviceManager::GetDefaultDevice(int hostIndex, bool isInput)
{
    Init();
    auto& pa = PortAudio();
    if (hostIndex < 0 || hostIndex >= pa.GetHostApiCount())
        return nullptr;
    const PaHostApiInfo* host = pa.GetHostApiInfo(hostIndex);
    if (!host)
        return nullptr;
    const int target = isInput ? host->defaultInputDevice : host->defaultOutputDevice;
    const auto& maps = isInput ? mInputDeviceSourceMaps : mOutputDeviceSourceMaps;
    for (const auto& map : maps)
        if (map.deviceIndex == target)
            return &map;
    wxLogDebug(wxT("GetDefaultDevice() no default device"));
    return nullptr;
}

int DeviceManager::FindInputDeviceIndex(const std::string& hostName, const std::string& name)
{
    Init();
    return FindDeviceIndex(mInputDeviceSourceMaps, hostName, name);
}

int DeviceManager::FindOutputDeviceIndex(const std::string& hostName, const std::string& name)
{
    Init();
    return FindDeviceIndex(mOutputDeviceSourceMaps, hostName, name);
}

int DeviceManager::GetHostIndex(const std::string& hostName)
{
    auto& pa = PortAudio();
    const wxString wanted(hostName.c_str(), wxConvLibc);
    const int count = pa.GetHostApiCount();
    for (int i = 0; i < count; ++i) {
        const PaHostApiInfo* host = pa.GetHostApiInfo(i);
        if (host && FromPortAudio(host->name) == wanted)
            return i;
    }
    return -1;
}

void DeviceManager::Rescan()
{
    mInputDeviceSourceMaps.clear();
    mOutputDeviceSourceMaps.clear();
    auto& pa = PortAudio();
    if (mInited) {
        if (auto audioIO = AudioIOBase::Get())
            audioIO->EndMonitoring();
        pa.Terminate();
        pa.Initialize();
        // Indices now may name other devices: what was learnt under the old ones no longer holds.
        AudioIOBase::ForgetDeviceIndexCaches();
    }

    const int count = pa.GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = pa.GetDeviceInfo(i);
        if (!info)
            continue;
        const int rate = static_cast<int>(info->defaultSampleRate);
        if (info->maxOutputChannels > 0)
            AddSources(i, rate, mOutputDeviceSourceMaps, false);
        if (info->maxInputChannels > 0)
            AddSources(i, rate, mInputDeviceSourceMaps, true);
    }

    if (mInited)
        Publish(DeviceChangeMessage::Rescan);
    mInited = true;
    mRescanTime = std::chrono::steady_clock::now();
}

float DeviceManager::GetTimeSinceRescan() const
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - mRescanTime).count();
}

void DeviceManager::AddSources(int deviceIndex, int rate, std::vector<DeviceSourceMap>& maps, bool isInput)
{
    auto& pa = PortAudio();
    const PaDeviceInfo* info = pa.GetDeviceInfo(deviceIndex);
    if (!info)
        return;
    PaStreamParameters parameters {};
    parameters.device = deviceIndex;
    parameters.channelCount = 1;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultLowInputLatency;
    parameters.hostApiSpecificStreamInfo = nullptr;

    DeviceSourceMap map;
    FillHostDeviceInfo(map, info, deviceIndex, isInput);
    if (!isInput || IsAsioDevice(deviceIndex)) {
        maps.push_back(map);
        return;
    }

    PaStream* stream = nullptr;
    const PaError error = pa.OpenStream(&stream, &parameters, nullptr, rate, paFramesPerBufferUnspecified,
        paClipOff | paDitherOff, DummyStreamCallback, nullptr);
    if (error != paNoError) {
        maps.push_back(map);
        wxLogDebug(wxT("PortAudio stream error creating device list: %s:%s: %s"), map.hostString, map.deviceString,
            FromPortAudio(pa.GetErrorText(error)));
        return;
    }

    HwMixer* mixer = OpenMixer(stream, deviceIndex, -1, 0);
    if (!mixer) {
        maps.push_back(map);
    } else {
        const int sources = GetNumInputSources(mixer);
        map.totalSources = sources;
        if (sources > 1) {
            for (int i = 0; i < sources; ++i) {
                DeviceSourceMap source = map;
                source.sourceIndex = i;
                source.sourceString = FromPortAudio(GetInputSourceName(mixer, i));
                maps.push_back(source);
            }
        } else {
            map.sourceIndex = 0;
            maps.push_back(map);
        }
        CloseMixer(mixer);
    }
    pa.CloseStream(stream);
}

bool DeviceManager::IsAsioDevice(int deviceIndex)
{
    auto& pa = PortAudio();
    const PaDeviceInfo* info = pa.GetDeviceInfo(deviceIndex);
    const PaHostApiInfo* host = info ? pa.GetHostApiInfo(info->hostApi) : nullptr;
    return host && host->type == paASIO;
}

double DeviceManager::GetAsioDeviceSampleRate(int)
{
    // No ASIO host on this platform.
    return 0.0;
}

void DeviceManager::OpenAsioControlPanel(int)
{ }

bool DeviceManager::RefreshAsioDeviceChannels(int deviceIndex)
{
    const PaDeviceInfo* info = PortAudio().GetDeviceInfo(deviceIndex);
    if (GetAsioDeviceSampleRate(deviceIndex) <= 0.0 || !info)
        return false;
    for (auto& map : mInputDeviceSourceMaps)
        if (map.deviceIndex == deviceIndex)
            map.numChannels = info->maxInputChannels;
    for (auto& map : mOutputDeviceSourceMaps)
        if (map.deviceIndex == deviceIndex)
            map.numChannels = info->maxOutputChannels;
    return true;
}

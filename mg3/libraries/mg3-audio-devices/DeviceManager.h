#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <wx/string.h>

#include "Observer.h"

//! One device, or one input source of a device, as the user chooses it
struct DeviceSourceMap
{
    int deviceIndex {};
    //! Input source on the device's hardware mixer; -1 when the entry has none
    int sourceIndex { -1 };
    int hostIndex {};
    //! Sources the device's mixer reported; 0 without a mixer and for output entries
    int totalSources {};
    int numChannels {};
    wxString sourceString;
    wxString deviceString;
    wxString hostString;
};

//! The device name, followed by ": " and the source name when the device has several sources
std::string MakeDeviceSourceString(const DeviceSourceMap* map);
//! MakeDeviceSourceString with "#2", "#3"... for repeats of the name on one host, counted in list order
std::string MakeUniqueDeviceSourceString(const DeviceSourceMap* map, const std::vector<DeviceSourceMap>& maps);
//! The device index of the named entry of a host, in the form MakeUniqueDeviceSourceString gives; -1 if none
int FindDeviceIndex(const std::vector<DeviceSourceMap>& maps, const std::string& hostName, const std::string& name);

//! Published after every scan but the first
enum class DeviceChangeMessage : char {
    Rescan,
};

//! The catalogue of the machine's audio devices: input and output entries by host
/*!
 Main thread only. The first use of a list, a default or a lookup scans; later scans happen
 only on Rescan, which restarts PortAudio, so device indices obtained before it may name other
 devices afterwards.
 */
class DeviceManager final : public Observer::Publisher<DeviceChangeMessage, true>
{
public:
    static DeviceManager* Instance();

    DeviceManager();
    ~DeviceManager();

    const std::vector<DeviceSourceMap>& GetInputDeviceMaps();
    const std::vector<DeviceSourceMap>& GetOutputDeviceMaps();

    //! Null for an unknown host or when the host has no default device of that direction
    const DeviceSourceMap* GetDefaultDevice(int hostIndex, bool isInput);
    const DeviceSourceMap* GetDefaultInputDevice(int hostIndex) { return GetDefaultDevice(hostIndex, true); }
    const DeviceSourceMap* GetDefaultOutputDevice(int hostIndex) { return GetDefaultDevice(hostIndex, false); }

    int FindInputDeviceIndex(const std::string& hostName, const std::string& name);
    int FindOutputDeviceIndex(const std::string& hostName, const std::string& name);
    static int GetHostIndex(const std::string& hostName);

    //! Rebuilds both lists; every scan but the first restarts PortAudio and forgets what was
    //! learnt about devices by their index
    void Rescan();
    float GetTimeSinceRescan() const;

    static bool IsAsioDevice(int deviceIndex);
    static double GetAsioDeviceSampleRate(int deviceIndex);
    static void OpenAsioControlPanel(int deviceIndex);
    bool RefreshAsioDeviceChannels(int deviceIndex);

private:
    void Init();
    void AddSources(int deviceIndex, int rate, std::vector<DeviceSourceMap>& maps, bool isInput);

    std::chrono::steady_clock::time_point mRescanTime;
    bool mInited { false };
    std::vector<DeviceSourceMap> mInputDeviceSourceMaps;
    std::vector<DeviceSourceMap> mOutputDeviceSourceMaps;
};

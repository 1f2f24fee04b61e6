#include <gtest/gtest.h>

#include "DeviceManager.h"

namespace {

DeviceSourceMap Entry(
    int device, const wchar_t* name, const wchar_t* host, int totalSources = 0, const wchar_t* source = L"")
{
    DeviceSourceMap map;
    map.deviceIndex = device;
    map.deviceString = name;
    map.hostString = host;
    map.totalSources = totalSources;
    map.sourceString = source;
    return map;
}

} // namespace

TEST(DeviceNames, RepeatsOnAHostAreNumberedAndFoundAgain)
{
    const std::vector<DeviceSourceMap> maps {
        Entry(0, L"USB Audio", L"ALSA"),
        Entry(1, L"USB Audio", L"OSS"),
        Entry(2, L"USB Audio", L"ALSA"),
        Entry(3, L"Dev", L"ALSA", 3, L"Mic"),
        Entry(3, L"Dev", L"ALSA", 3, L"Line"),
        Entry(4, L"Dev#abc", L"ALSA"),
        Entry(5, L"USB Audio", L"ALSA"),
        Entry(6, L"Single", L"ALSA", 1, L"Only"),
    };
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[0], maps), "USB Audio");
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[1], maps), "USB Audio");
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[2], maps), "USB Audio#2");
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[6], maps), "USB Audio#3");
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[3], maps), "Dev: Mic");
    EXPECT_EQ(MakeUniqueDeviceSourceString(&maps[7], maps), "Single");
    EXPECT_EQ(MakeUniqueDeviceSourceString(nullptr, maps), "");

    const struct
    {
        const char* host;
        const char* name;
        int device;
    } lookups[] = {
        { "ALSA", "USB Audio", 0 },
        { "ALSA", "USB Audio#2", 2 },
        { "ALSA", "USB Audio#3", 5 },
        { "ALSA", "USB Audio#4", -1 },
        { "OSS", "USB Audio", 1 },
        { "OSS", "USB Audio#2", -1 },
        { "ALSA", "USB Audio#0", -1 },
        { "ALSA", "USB Audio#-1", -1 },
        { "ALSA", "USB Audio#99999999999", -1 },
        { "ALSA", "Dev: Line", 3 },
        { "ALSA", "Dev#abc", 4 },
        { "ALSA", "Dev", -1 },
        { "JACK", "USB Audio", -1 },
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(FindDeviceIndex(maps, lookup.host, lookup.name), lookup.device);
    }
}

#include "AlsaTestDevices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

AlsaTestDevices::AlsaTestDevices(Devices devices)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mg-alsa-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary home folder");
    mHome = pattern;
    mOutput = mHome + "/played.raw";

    // The plug fixes the format the file sees, so the file holds plain raw 16-bit frames
    // whatever the stream asked for; "null" below it takes anything. The file PCM stays inside the
    // plug: listed on its own, every format probe of it would take seconds.
    std::ofstream rc(mHome + "/.asoundrc");
    rc << "pcm." << nullDevice << " {\n"
       << "    type null\n"
       << "    hint { show on description \"Marigold test null device\" }\n"
       << "}\n";
    if (devices == Devices::nullAndFile)
        rc << "pcm." << fileDevice << " {\n"
           << "    type plug\n"
           << "    slave {\n"
           << "        pcm { type file slave.pcm \"null\" file \"" << mOutput << "\" format raw }\n"
           << "        format S16_LE rate " << rate << " channels " << channels << "\n"
           << "    }\n"
           << "    hint { show on description \"Marigold test file device\" }\n"
           << "}\n";
    rc.close();
    ::setenv("HOME", mHome.c_str(), 1);
}

AlsaTestDevices::~AlsaTestDevices()
{
    std::error_code ignored;
    std::filesystem::remove_all(mHome, ignored);
}

void RunInChild(std::string (*body)())
{
    const std::string failure = body();
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

} // namespace testsupport

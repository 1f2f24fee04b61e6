#pragma once

#include <sstream>
#include <string>

namespace testsupport {

//! ALSA devices that need no sound card: "mg_null" discards, "mg_file" writes raw frames to a file
/*!
 Makes a temporary home folder whose .asoundrc defines the two PCMs and points HOME at it, so
 that ALSA and PortAudio started afterwards in this process see them. Meant for a child process
 (a death-test style EXPECT_EXIT body): HOME stays changed until the process ends. The devices
 run unpaced, far faster than real time, so nothing timed can be tested on them.
 */
class AlsaTestDevices
{
public:
    static constexpr const char* nullDevice = "mg_null";
    static constexpr const char* fileDevice = "mg_file";
    static constexpr int channels = 2;
    static constexpr int rate = 48000;

    //! Which PCMs to define: each listed device costs every rate listing a probe per rate, and a
    //! probe of an ALSA test device costs a noticeable fraction of a second under AddressSanitizer
    enum class Devices {
        nullOnly,
        nullAndFile,
    };

    explicit AlsaTestDevices(Devices devices = Devices::nullAndFile);
    ~AlsaTestDevices();
    AlsaTestDevices(const AlsaTestDevices&) = delete;
    AlsaTestDevices& operator=(const AlsaTestDevices&) = delete;

    const std::string& Home() const { return mHome; }
    //! Where "mg_file" writes interleaved 16-bit little-endian stereo frames at 48 kHz
    const std::string& OutputFile() const { return mOutput; }

private:
    std::string mHome;
    std::string mOutput;
};

//! Runs a test body in this process, which a death-test style EXPECT_EXIT has made a child, and
//! ends it: exit status 0 when the body answers an empty text, else 1 with the text on stderr
[[noreturn]] void RunInChild(std::string (*body)());

} // namespace testsupport

//! In a body for RunInChild: answers the line and the message when the condition fails
#define CHILD_CHECK(condition, what)                                                                                   \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::ostringstream childCheckMessage;                                                                      \
            childCheckMessage << __LINE__ << ": " << what;                                                             \
            return childCheckMessage.str();                                                                            \
        }                                                                                                              \
    } while (false)

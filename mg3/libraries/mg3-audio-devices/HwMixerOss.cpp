#include <fcntl.h>
#include <linux/soundcard.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HwMixerLevels.h"
#include "internal/HwMixerBackend.h"

namespace {

const char* const channelLabels[SOUND_MIXER_NRDEVICES] = SOUND_DEVICE_LABELS;
constexpr int pcmChannel = SOUND_MIXER_PCM;
constexpr int mainChannel = SOUND_MIXER_VOLUME;

struct OssSide
{
    int fd { -1 };
    std::vector<int> channels;

    ~OssSide()
    {
        if (fd >= 0)
            ::close(fd);
    }

    //! False when the device's mixer cannot be opened or its channel mask read
    bool Open(const char* deviceName, unsigned long maskRequest)
    {
        if (!deviceName)
            return true;
        const std::string path = OssMixerPathForDevice(deviceName);
        if (path.empty())
            return true;
        fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0)
            return false;
        int mask = 0;
        if (::ioctl(fd, maskRequest, &mask) < 0) {
            ::close(fd);
            fd = -1;
            return false;
        }
        for (int channel = 0; channel < SOUND_MIXER_NRDEVICES; ++channel)
            if (mask & (1 << channel))
                channels.push_back(channel);
        return true;
    }

    bool Has(int channel) const
    {
        for (int c : channels)
            if (c == channel)
                return true;
        return false;
    }

    int ChannelAt(int i) const
    {
        return i >= 0 && i < static_cast<int>(channels.size()) ? channels[static_cast<size_t>(i)] : -1;
    }

    float Level(int channel) const
    {
        if (fd < 0 || channel < 0)
            return 0.0f;
        int stereoMask = 0;
        const bool stereo = ::ioctl(fd, SOUND_MIXER_READ_STEREODEVS, &stereoMask) >= 0 && (stereoMask & (1 << channel));
        int level = 0;
        if (::ioctl(fd, MIXER_READ(channel), &level) < 0)
            return 0.0f;
        return OssVolumeFromLevel(level, stereo);
    }

    void SetLevel(int channel, float volume) const
    {
        if (fd < 0 || channel < 0)
            return;
        int level = OssLevelFromVolume(volume);
        ::ioctl(fd, MIXER_WRITE(channel), &level);
    }
};

class OssMixer final : public HwMixerBackend
{
public:
    bool Open(const char* recordDeviceName, const char* playbackDeviceName)
    {
        Probe();
        return mInput.Open(recordDeviceName, SOUND_MIXER_READ_RECMASK)
            && mOutput.Open(playbackDeviceName, SOUND_MIXER_READ_DEVMASK);
    }

    int GetNumMixers() override
    {
        Probe();
        return static_cast<int>(mFound.size());
    }
    const char* GetMixerName(int i) override
    {
        if (mFound.empty())
            Probe();
        return i >= 0 && i < static_cast<int>(mFound.size()) ? mFound[static_cast<size_t>(i)].c_str() : nullptr;
    }

    float GetMasterVolume() override { return mOutput.Level(mainChannel); }
    void SetMasterVolume(float volume) override { mOutput.SetLevel(mainChannel, volume); }
    int SupportsPCMOutputVolume() override { return mOutput.Has(pcmChannel) ? 1 : 0; }
    float GetPCMOutputVolume() override { return mOutput.Has(pcmChannel) ? mOutput.Level(pcmChannel) : 0.0f; }
    void SetPCMOutputVolume(float volume) override
    {
        if (mOutput.Has(pcmChannel))
            mOutput.SetLevel(pcmChannel, volume);
    }

    int GetNumOutputVolumes() override { return static_cast<int>(mOutput.channels.size()); }
    const char* GetOutputVolumeName(int i) override { return Label(mOutput.ChannelAt(i)); }
    float GetOutputVolume(int i) override { return mOutput.Level(mOutput.ChannelAt(i)); }
    void SetOutputVolume(int i, float volume) override { mOutput.SetLevel(mOutput.ChannelAt(i), volume); }

    int GetNumInputSources() override { return static_cast<int>(mInput.channels.size()); }
    const char* GetInputSourceName(int i) override { return Label(mInput.ChannelAt(i)); }

    // Read from the card each time, so a change made by another program shows at once.
    int GetCurrentInputSource() override
    {
        int mask = 0;
        if (mInput.fd < 0 || ::ioctl(mInput.fd, SOUND_MIXER_READ_RECSRC, &mask) < 0)
            return -1;
        for (size_t i = 0; i < mInput.channels.size(); ++i)
            if (mask & (1 << mInput.channels[i]))
                return static_cast<int>(i);
        return -1;
    }
    void SetCurrentInputSource(int i) override
    {
        const int channel = mInput.ChannelAt(i);
        if (mInput.fd < 0 || channel < 0)
            return;
        int mask = 1 << channel;
        ::ioctl(mInput.fd, SOUND_MIXER_WRITE_RECSRC, &mask);
    }
    float GetInputVolume() override { return mInput.Level(mInput.ChannelAt(GetCurrentInputSource())); }
    void SetInputVolume(float volume) override { mInput.SetLevel(mInput.ChannelAt(GetCurrentInputSource()), volume); }

private:
    static const char* Label(int channel) { return channel >= 0 ? channelLabels[channel] : nullptr; }

    // Names handed out point into mFound, so an unchanged probe keeps the list as it is.
    void Probe()
    {
        std::vector<std::string> found;
        for (int slot = 0; slot < 10; ++slot) {
            const std::string path = OssMixerPathForSlot(slot);
            const int fd = ::open(path.c_str(), O_RDWR);
            if (fd >= 0) {
                found.push_back(path);
                ::close(fd);
            }
        }
        if (found != mFound)
            mFound = std::move(found);
    }

    std::vector<std::string> mFound;
    OssSide mInput;
    OssSide mOutput;
};

} // namespace

std::unique_ptr<HwMixerBackend> OpenOssMixer(const char* recordDeviceName, const char* playbackDeviceName)
{
    auto mixer = std::make_unique<OssMixer>();
    if (!mixer->Open(recordDeviceName, playbackDeviceName))
        return nullptr;
    return mixer;
}

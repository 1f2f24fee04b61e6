#include "ProjectRateSettings.h"

#include "TranslatableString.h"

#include <utility>

DoubleSetting TempoSetting { L"/GUI/BPM", 120.0 };
IntSetting UpperTimeSigSetting { L"/GUI/UpperTimeSig", 4 };
IntSetting LowerTimeSigSetting { L"/GUI/LowerTimeSig", 4 };
IntSetting EnvdBRangeSetting { L"/GUI/EnvdBRange", 60 };

namespace {
AudioDevicesDefaultRate::Function& InstalledRate()
{
    static AudioDevicesDefaultRate::Function function;
    return function;
}
}

AudioDevicesDefaultRate::Scope::Scope(Function function)
    : mPrevious(std::exchange(InstalledRate(), std::move(function)))
{ }

AudioDevicesDefaultRate::Scope::~Scope()
{
    InstalledRate() = std::move(mPrevious);
}

int AudioDevicesDefaultRate::Get()
{
    const auto& function = InstalledRate();
    return function ? function() : 44100;
}

namespace SamplingRateSettings {

IntSetting DefaultProjectSampleRate { L"/SamplingRate/DefaultProjectSampleRate", [] {
                                         return AudioDevicesDefaultRate::Get();
                                     } };

EnumSetting<sampleFormat> DefaultProjectSampleFormat {
    L"/SamplingRate/DefaultProjectSampleFormatChoice",
    {
        { wxT("Format16Bit"), TranslatableString("project-rate", "16-bit") },
        { wxT("Format24Bit"), TranslatableString("project-rate", "24-bit") },
        { wxT("Format32BitFloat"), TranslatableString("project-rate", "32-bit float") },
    },
    2,
    { int16Sample, int24Sample, floatSample },
    L"/SamplingRate/DefaultProjectSampleFormat",
};

} // namespace SamplingRateSettings

sampleFormat ReadDefaultSampleFormat()
{
    return SamplingRateSettings::DefaultProjectSampleFormat.ReadEnum();
}

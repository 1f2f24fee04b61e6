#pragma once

#include "Prefs.h"
#include "SampleFormat.h"

#include <functional>

extern DoubleSetting TempoSetting;
extern IntSetting UpperTimeSigSetting;
extern IntSetting LowerTimeSigSetting;
//! The lowest level the engine's decibel scales show is minus this.
extern IntSetting EnvdBRangeSetting;

namespace SamplingRateSettings {
//! Its default is the audio devices' default rate, asked each time it is needed.
extern IntSetting DefaultProjectSampleRate;
extern EnumSetting<sampleFormat> DefaultProjectSampleFormat;
}

//! The format of new audio.
sampleFormat ReadDefaultSampleFormat();

//! The default rate of the audio devices: 44100 until the audio engine installs its answer.
struct AudioDevicesDefaultRate
{
    using Function = std::function<int()>;

    //! Installs a function; the previous one comes back when the scope ends.
    class Scope
    {
    public:
        explicit Scope(Function function);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Function mPrevious;
    };

    static int Get();
};

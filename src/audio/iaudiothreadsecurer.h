#pragma once

#include <thread>

#include "brio/modularity/imoduleinterface.h"

namespace mg::audio {
// Tells whether the calling thread is the application's main thread or its audio thread. Safe to call
// from any thread once the audio module has initialised; before that no thread passes either check.
class IAudioThreadSecurer : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IAudioThreadSecurer)

public:
    ~IAudioThreadSecurer() override = default;

    virtual bool isMainThread() const = 0;
    virtual std::thread::id mainThreadId() const = 0;
    virtual bool isAudioThread() const = 0;
    virtual std::thread::id audioThreadId() const = 0;
};
} // namespace mg::audio

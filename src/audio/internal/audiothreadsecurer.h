#pragma once

#include <atomic>

#include "audio/iaudiothreadsecurer.h"

namespace mg::audio {
class AudioThreadSecurer : public IAudioThreadSecurer
{
public:
    bool isMainThread() const override;
    std::thread::id mainThreadId() const override;
    bool isAudioThread() const override;
    std::thread::id audioThreadId() const override;

    // Main thread, during the module's initialisation.
    void rememberMainThread();
    void rememberAudioThread();

private:
    // Written once at initialisation while other threads may already ask.
    std::atomic<std::thread::id> m_mainThread;
    std::atomic<std::thread::id> m_audioThread;
};
} // namespace mg::audio

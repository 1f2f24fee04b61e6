#include "audio/internal/audiothreadsecurer.h"

using namespace mg::audio;

bool AudioThreadSecurer::isMainThread() const
{
    return std::this_thread::get_id() == m_mainThread.load(std::memory_order_acquire);
}

std::thread::id AudioThreadSecurer::mainThreadId() const
{
    return m_mainThread.load(std::memory_order_acquire);
}

bool AudioThreadSecurer::isAudioThread() const
{
    return std::this_thread::get_id() == m_audioThread.load(std::memory_order_acquire);
}

std::thread::id AudioThreadSecurer::audioThreadId() const
{
    return m_audioThread.load(std::memory_order_acquire);
}

void AudioThreadSecurer::rememberMainThread()
{
    m_mainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

void AudioThreadSecurer::rememberAudioThread()
{
    m_audioThread.store(std::this_thread::get_id(), std::memory_order_release);
}

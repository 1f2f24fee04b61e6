#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

//! A level meter fed by the audio engine
class IMeterSender
{
public:
    //! A block of float samples of one channel, frames apart by stride samples
    struct SampleBlock
    {
        const float* samples {};
        size_t frames {};
        size_t stride { 1 };
        std::chrono::steady_clock::time_point time;
    };

    virtual ~IMeterSender() = default;

    //! Called on the device callback's thread: must not block or allocate
    virtual void Push(uint8_t channel, const SampleBlock& block, std::optional<uint64_t> trackId) = 0;
    virtual void Start(double sampleRate) = 0;
    virtual void Stop() = 0;
};

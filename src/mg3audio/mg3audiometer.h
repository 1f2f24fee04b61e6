#pragma once

#include <memory>

#include "IMeterSender.h"

#include "audio/iaudiometer.h"

namespace mg::mg3 {
// What the engine sees of a meter: its blocks go, copied field by field, to the owned meter.
class Mg3AudioMeter : public IMeterSender
{
public:
    explicit Mg3AudioMeter(mg::audio::IAudioMeterPtr meter);
    ~Mg3AudioMeter() override;

    // Audio callback thread.
    void Push(uint8_t channel, const SampleBlock& block, std::optional<uint64_t> trackId) override;
    void Start(double sampleRate) override;
    void Stop() override;

    brio::async::Channel<uint8_t, mg::audio::MeterSignal> dataChanged(
        const std::optional<mg::audio::IAudioMeter::TrackId>& trackId);

private:
    mg::audio::IAudioMeterPtr m_meter;
};

std::shared_ptr<Mg3AudioMeter> createMg3AudioMeter();
} // namespace mg::mg3

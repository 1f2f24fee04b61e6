#include "mg3audio/mg3audiometer.h"

using namespace mg::mg3;
using mg::audio::IAudioMeter;

Mg3AudioMeter::Mg3AudioMeter(mg::audio::IAudioMeterPtr meter)
    : m_meter(std::move(meter))
{ }

Mg3AudioMeter::~Mg3AudioMeter() = default;

void Mg3AudioMeter::Push(uint8_t channel, const SampleBlock& block, std::optional<uint64_t> trackId)
{
    const IAudioMeter::InterleavedSampleData data { block.samples, block.frames, block.stride, block.time };
    // The engine's ids are the editing model's track ids, bit for bit.
    const std::optional<IAudioMeter::TrackId> id
        = trackId ? std::optional<IAudioMeter::TrackId>(static_cast<IAudioMeter::TrackId>(*trackId)) : std::nullopt;
    m_meter->push(channel, data, id);
}

void Mg3AudioMeter::Start(double sampleRate)
{
    m_meter->start(sampleRate);
}

void Mg3AudioMeter::Stop()
{
    m_meter->stop();
}

brio::async::Channel<uint8_t, mg::audio::MeterSignal> Mg3AudioMeter::dataChanged(
    const std::optional<IAudioMeter::TrackId>& trackId)
{
    return m_meter->dataChanged(trackId);
}

std::shared_ptr<Mg3AudioMeter> mg::mg3::createMg3AudioMeter()
{
    return std::make_shared<Mg3AudioMeter>(mg::audio::createAudioMeter());
}

#include "audio/internal/audiometer.h"

#include <cmath>

#include "brio/logger/log.h"

#include "audio/internal/mgqttimer.h"

using namespace mg::audio;

namespace {
constexpr float MinDb = -100.f;
constexpr float DecayDbPerTick = 0.6f;
// Holds are counted in sixtieths of a second although the ticks come every 16 ms.
constexpr double HoldTickSeconds = 0.016666666666666666;

int64_t toNanoseconds(std::chrono::steady_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Four running sums and maxima, so that the samples do not wait on one another.
void reduce(const float* data, int32_t count, uint64_t step, float& peak, float& sumOfSquares)
{
    float p[4] = {};
    float s[4] = {};
    int32_t i = 0;
    const float* sample = data;
    for (; i + 4 <= count; i += 4, sample += 4 * step) {
        for (int k = 0; k < 4; ++k) {
            const float v = sample[k * step];
            p[k] = std::max(p[k], std::fabs(v));
            s[k] += v * v;
        }
    }
    for (; i < count; ++i, sample += step) {
        const float v = *sample;
        p[0] = std::max(p[0], std::fabs(v));
        s[0] += v * v;
    }
    peak = std::max(std::max(p[0], p[1]), std::max(p[2], p[3]));
    sumOfSquares = (s[0] + s[1]) + (s[2] + s[3]);
}

MeterValue meterValue(float db)
{
    return { std::pow(10.f, db / 20.f), db };
}
} // namespace

void MeterLevel::raise(float linear, int32_t hold)
{
    const float x = 20.f * std::log10(std::fabs(linear));
    // NaN and -inf (silence, an empty block) compare false and never raise.
    if (x > db) {
        db = x;
        holdTicks = hold;
    }
}

void MeterLevel::decay()
{
    if (holdTicks > 0) {
        --holdTicks;
        return;
    }
    db = std::max(db - DecayDbPerTick, MinDb);
}

IAudioMeterPtr mg::audio::createAudioMeter()
{
    return std::make_unique<AudioMeter>(
        std::make_unique<MgQtTimer>(Qt::PreciseTimer), std::make_unique<MgQtTimer>(Qt::VeryCoarseTimer));
}

AudioMeter::AudioMeter(std::unique_ptr<ITimer> updateTimer, std::unique_ptr<ITimer> resetTimer)
    : m_resetTimer(std::move(resetTimer))
    , m_updateTimer(std::move(updateTimer))
    , m_ring(std::make_unique<std::array<MeterReading, RingSize>>())
{
    m_resetTimer->setSingleShot(true);
    m_resetTimer->setInterval(ResetInterval);
    m_resetTimer->setCallback([this]() { resetMeters(); });
    m_updateTimer->setInterval(UpdateInterval);
    m_updateTimer->setCallback([this]() { updateTick(); });
}

AudioMeter::~AudioMeter()
{
    m_resetTimer.reset();
    m_updateTimer.reset();
    m_tracks.clear();
}

void AudioMeter::push(uint8_t audioChannel, const InterleavedSampleData& block, const std::optional<TrackId>& trackId)
{
    // Read before the running check, so a push that passes it just before a stop carries the old run.
    const uint32_t run = m_run.load(std::memory_order_acquire);
    if (!m_running.load(std::memory_order_acquire)) {
        if (!m_warned.exchange(true, std::memory_order_relaxed)) {
            LOGW() << "AudioMeter::push called while not running";
        }
        return;
    }

    const int32_t count = static_cast<int32_t>(std::min<uint64_t>(block.sampleCount, INT32_MAX));
    if (count > m_largestBlock.load(std::memory_order_relaxed)) {
        m_largestBlock.store(count, std::memory_order_relaxed);
        const double ticks = std::ceil(count / m_sampleRate.load(std::memory_order_relaxed) / HoldTickSeconds);
        m_holdTicks.store(static_cast<int32_t>(std::min(ticks, double(INT32_MAX))), std::memory_order_relaxed);
    }

    float peak = 0.f;
    float sumOfSquares = 0.f;
    if (block.data) {
        reduce(block.data, count, block.step, peak, sumOfSquares);
    }
    const float rms = std::sqrt(sumOfSquares / static_cast<float>(count));

    const uint64_t write = m_writeIndex.load(std::memory_order_relaxed);
    const uint64_t read = m_readIndex.load(std::memory_order_acquire);
    if ((write - read + m_capacity) % m_capacity + 1 >= m_capacity) {
        return; // full: 1023 readings wait
    }
    MeterReading& slot = (*m_ring)[write];
    slot.key = trackId ? *trackId : MainKey;
    slot.time = toNanoseconds(block.time);
    slot.peak = std::min(peak, 1.f);
    slot.rms = std::min(rms, 1.f);
    slot.run = run;
    slot.audioChannel = audioChannel;
    m_writeIndex.store((write + 1) % m_capacity, std::memory_order_release);
}

void AudioMeter::start(double sampleRate)
{
    m_resetTimer->stop();
    clearChannelMeters();
    m_updateTimer->start();
    // A rate that is not a positive number would give endless holds; keep the last good one.
    if (std::isfinite(sampleRate) && sampleRate > 0) {
        m_sampleRate.store(sampleRate, std::memory_order_relaxed);
    }
    m_largestBlock.store(0, std::memory_order_relaxed);
    m_run.fetch_add(1, std::memory_order_acq_rel);
    m_running.store(true, std::memory_order_release);
}

void AudioMeter::stop()
{
    m_warned.store(false, std::memory_order_relaxed);
    m_running.store(false, std::memory_order_release);
    // Only the producer moves the write index: the ring is emptied by catching up with it. A push
    // still under way adds a reading of this run, which the next run drops.
    m_readIndex.store(m_writeIndex.load(std::memory_order_acquire), std::memory_order_release);
    m_pending.clear();
    m_resetTimer->start();
}

brio::async::Channel<uint8_t, MeterSignal> AudioMeter::dataChanged(const std::optional<TrackId>& trackId)
{
    const int64_t key = trackId ? *trackId : MainKey;
    TrackMeter& meter = trackMeter(key);
    // A second subscription of this meter on the same thread keeps the first handler.
    meter.channel.subscribeClosed(this, [this, key]() { m_tracks.erase(key); });
    return meter.channel;
}

AudioMeter::TrackMeter& AudioMeter::trackMeter(int64_t key)
{
    return m_tracks[key];
}

void AudioMeter::drainRing()
{
    const uint64_t write = m_writeIndex.load(std::memory_order_acquire);
    uint64_t read = m_readIndex.load(std::memory_order_relaxed);
    const uint32_t run = m_run.load(std::memory_order_relaxed);
    while (read != write) {
        const MeterReading& reading = (*m_ring)[read];
        if (reading.run == run) {
            m_pending.push_back(reading);
        }
        read = (read + 1) % m_capacity;
    }
    m_readIndex.store(read, std::memory_order_release);
}

void AudioMeter::updateTick()
{
    for (auto& [key, track] : m_tracks) {
        for (auto& [index, channel] : track.channels) {
            channel.peak.decay();
            channel.rms.decay();
        }
    }

    drainRing();

    const int64_t now = toNanoseconds(std::chrono::steady_clock::now());
    const int32_t hold = m_holdTicks.load(std::memory_order_relaxed);
    while (!m_pending.empty() && m_pending.front().time <= now) {
        const MeterReading& reading = m_pending.front();
        ChannelMeter& channel = trackMeter(reading.key).channels[reading.audioChannel];
        channel.peak.raise(reading.peak, hold);
        channel.rms.raise(reading.rms, hold);
        m_pending.pop_front();
    }

    for (auto& [key, track] : m_tracks) {
        if (track.channel.impl().receiversTotal() <= 0) {
            continue;
        }
        for (const auto& [index, channel] : track.channels) {
            track.channel.send(index, MeterSignal { meterValue(channel.peak.db), meterValue(channel.rms.db) });
        }
    }
}

void AudioMeter::resetMeters()
{
    m_updateTimer->stop();
    clearChannelMeters();
}

void AudioMeter::clearChannelMeters()
{
    for (auto& [key, track] : m_tracks) {
        track.channels.clear();
    }
}

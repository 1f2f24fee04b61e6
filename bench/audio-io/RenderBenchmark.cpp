// Rendering an export: 16 stereo tracks of 10 minutes at 44.1 kHz, each with a fade-in and a
// fade-out envelope and a gain, mixed to 48 kHz stereo 16-bit with triangular dither. Beside it:
// ffmpeg doing the same (soxr resampling of every input at the same precision, linear fades, amix
// and a volume, triangular dither to 16-bit), and bare soxr resampling the same 32 channels and
// summing them, the floor that the mixer's own work adds to.
#include "Dither.h"
#include "Envelope.h"
#include "MemorySampleBlockFactory.h"
#include "Mix.h"
#include "WaveClip.h"
#include "WaveTrack.h"

#include "PeerProcess.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>
#include <soxr.h>

#include <string>
#include <vector>

namespace {
constexpr unsigned InRate = 44100;
constexpr unsigned OutRate = 48000;
constexpr double Seconds = 600;
constexpr double Fade = 5;
constexpr size_t Tracks = 16;
constexpr float Gain = 1.0f / Tracks;
constexpr size_t BlockFrames = 65536;

const std::vector<float>& Input()
{
    static const auto samples = peer::GeneratedStereo(Seconds, InRate);
    return samples;
}

const std::vector<std::vector<float>>& Channels()
{
    static const auto channels = [] {
        const auto& in = Input();
        std::vector<std::vector<float>> split(2, std::vector<float>(in.size() / 2));
        for (size_t i = 0; i < in.size() / 2; ++i) {
            split[0][i] = in[2 * i];
            split[1][i] = in[2 * i + 1];
        }
        return split;
    }();
    return channels;
}

//! One stereo track holding the material; the others are duplicates sharing its sample blocks,
//! each with an envelope of its own
std::vector<WaveTrack::Holder> MakeTracks()
{
    const auto factory = MemorySampleBlockFactory::Make();
    auto first = WaveTrack::Create(factory, floatSample, InRate);
    first->CreateRight();
    const auto& channels = Channels();
    auto clip = std::make_shared<WaveClip>(2, factory, floatSample, static_cast<int>(InRate));
    constSamplePtr buffers[] = { reinterpret_cast<constSamplePtr>(channels[0].data()),
        reinterpret_cast<constSamplePtr>(channels[1].data()) };
    clip->Append(buffers, floatSample, channels[0].size(), 1, floatSample);
    clip->Flush();
    first->InsertClip(clip, false, true);

    std::vector<WaveTrack::Holder> tracks { first };
    while (tracks.size() < Tracks)
        tracks.push_back(std::static_pointer_cast<WaveTrack>(first->Duplicate()));
    for (const auto& track : tracks) {
        track->SetGain(Gain);
        auto& envelope = track->GetClip(0)->GetEnvelope();
        envelope.InsertOrReplace(0, 0);
        envelope.InsertOrReplace(Fade, 1);
        envelope.InsertOrReplace(Seconds - Fade, 1);
        envelope.InsertOrReplace(Seconds, 0);
    }
    return tracks;
}

void Ours_Render16Tracks(benchmark::State& state)
{
    const auto tracks = MakeTracks();
    HighQualityDither = DitherType::triangle;
    size_t frames = 0;
    for (auto _ : state) {
        Mixer::Inputs inputs;
        for (const auto& track : tracks)
            inputs.emplace_back(track);
        Mixer mixer(std::move(inputs), {}, true, MixerOptions::TimeWarp(static_cast<const BoundedEnvelope*>(nullptr)),
            2, 0, Seconds, OutRate, BlockFrames, true, int16Sample, true, nullptr, GainMode::Downmix);
        frames = 0;
        while (const size_t n = mixer.Process(BlockFrames)) {
            benchmark::DoNotOptimize(mixer.GetBuffer());
            frames += n;
        }
        if (mixer.Failed())
            state.SkipWithError("the mix failed");
    }
    state.counters["output_frames"] = static_cast<double>(frames);
}

void Ffmpeg_Render16Tracks(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const auto input = folder.File("input.wav");
    peer::WriteFloatWav(input, Input(), 2, InRate);
    std::vector<std::string> argv { "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-filter_complex_threads",
        "1" };
    std::string graph;
    std::string mixInputs;
    for (size_t i = 0; i < Tracks; ++i) {
        argv.insert(argv.end(), { "-i", input });
        const auto label = "[a" + std::to_string(i) + "]";
        graph += "[" + std::to_string(i) + ":a]aresample=" + std::to_string(OutRate)
            + ":resampler=soxr:precision=28,afade=t=in:d=" + std::to_string(Fade) + ":curve=tri,afade=t=out:st="
            + std::to_string(Seconds - Fade) + ":d=" + std::to_string(Fade) + ":curve=tri" + label + ";";
        mixInputs += label;
    }
    graph += mixInputs + "amix=inputs=" + std::to_string(Tracks) + ":normalize=0,volume=" + std::to_string(Gain)
        + ",aresample=osf=s16:dither_method=triangular[out]";
    argv.insert(argv.end(), { "-filter_complex", graph, "-map", "[out]", "-f", "s16le", "-y", "/dev/null" });
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
}

void Soxr_Resample32Channels(benchmark::State& state)
{
    const auto& channels = Channels();
    const double factor = double(OutRate) / InRate;
    std::vector<float> out(static_cast<size_t>(BlockFrames * factor) + 1024);
    std::vector<float> mix(out.size());
    size_t produced = 0;
    for (auto _ : state) {
        produced = 0;
        for (size_t track = 0; track < Tracks; ++track)
            for (const auto& channel : channels) {
                const auto quality = soxr_quality_spec(SOXR_VHQ, 0);
                soxr_t soxr = soxr_create(InRate, OutRate, 1, nullptr, nullptr, &quality, nullptr);
                size_t position = 0;
                for (;;) {
                    const size_t n = std::min(BlockFrames, channel.size() - position);
                    const bool last = position + n == channel.size();
                    size_t used = 0;
                    size_t made = 0;
                    soxr_process(soxr, channel.data() + position, last ? ~n : n, &used, out.data(), out.size(), &made);
                    for (size_t i = 0; i < made; ++i)
                        mix[i] += out[i];
                    position += used;
                    produced += made;
                    benchmark::DoNotOptimize(mix.data());
                    if (last && used == n && made == 0)
                        break;
                }
                soxr_delete(soxr);
            }
    }
    state.counters["output_frames"] = static_cast<double>(produced / (2 * Tracks));
}
} // namespace

BENCHMARK(Ours_Render16Tracks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Ffmpeg_Render16Tracks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Soxr_Resample32Channels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

namespace {
// Bare soxr does only the resampling that the mix needs, so the mixer may add reading, envelopes,
// gains, mixing and dither up to 30% on top of it
[[maybe_unused]] const bool compared = mgbench::Compare("render: 16 stereo tracks x 10 min, 44.1 to 48 kHz, 16-bit",
                                           "Ours_Render16Tracks", "Ffmpeg_Render16Tracks")
    && mgbench::Compare(
        "render: the same beside bare soxr resampling", "Ours_Render16Tracks", "Soxr_Resample32Channels", 1.3);
} // namespace

BENCHMARK_MAIN();

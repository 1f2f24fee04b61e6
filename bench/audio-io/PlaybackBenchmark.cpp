// Playback through the engine on a JACK dummy server beside its peers: the CPU that 32 stereo
// tracks cost per second of audio beside sox mixing the same files, and the time from a stream's
// start to its first sound at a listening client beside a bare PortAudio stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>

#include "AudioIO.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "JackServer.h"
#include "JackTestClient.h"
#include "MarigoldProject.h"
#include "MemorySampleBlockFactory.h"
#include "PeerProcess.h"
#include "PortAudioSeam.h"
#include "WaveTrack.h"
#include "benchtable.h"

using namespace testsupport;

namespace {

constexpr unsigned rate = JackServer::defaultRate;
constexpr int tracks = 32;
// Long enough for steady figures, short enough to keep 32 stereo tracks in memory
constexpr double seconds = 15.0;

// The CPU target is the peer's figure for mixing the same files without playing them; the start
// target allows the engine's priming of its buffers (a 50 ms poll) beside a stream that has none.
[[maybe_unused]] const bool compared
    = mgbench::Compare("playback: 32 stereo tracks on JACK, CPU per audio second", "BM_Playback_Ours",
          "BM_Playback_SoxMix", 1.0, "cpu_ms_per_audio_s", false, "cpu_ms_per_audio_s")
    && mgbench::Compare(
        "playback: start to first sound at the client", "BM_StartLatency_Ours", "BM_StartLatency_BarePortAudio", 10.0);

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::shared_ptr<WaveTrack> StereoTrack(const SampleBlockFactoryPtr& factory, const std::vector<float>& interleaved)
{
    auto track = WaveTrack::Create(factory, floatSample, rate);
    track->CreateRight();
    const size_t frames = interleaved.size() / 2;
    for (size_t c = 0; c < 2; ++c)
        track->Append(c, reinterpret_cast<constSamplePtr>(interleaved.data() + c), floatSample, frames, 2);
    track->Flush();
    return track;
}

// A JACK server and the engine over it, for one benchmark
struct Engine
{
    Engine()
    {
        AudioIOHost.Write(JackHostName());
        AudioIOLatencyDuration.Write(20.0);
        AudioIO::Init();
        // Without a settings store the stored playback volume reads as 0
        AudioIO::Get()->SetMixerLevels(0, 1.0f, 1.0f);
        DeviceManager::Instance()->Rescan();
        AudioIOBase::ForgetDeviceIndexCaches();
    }
    ~Engine()
    {
        AudioIO::Get()->StopStream();
        AudioIO::Deinit();
        AudioIOBase::ForgetDeviceIndexCaches();
    }
    void Follow(double forSeconds)
    {
        auto audio = AudioIO::Get();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(forSeconds);
        while (std::chrono::steady_clock::now() < end) {
            while (auto event = audio->PopFramesEvent())
                audio->ConsumeTimeQueue(event->frames);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    JackServer server;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
};

AudioIOStartStreamOptions Options(const std::shared_ptr<MarigoldProject>& project)
{
    AudioIOStartStreamOptions options;
    options.project = project;
    options.rate = rate;
    return options;
}

void BM_Playback_Ours(benchmark::State& state)
{
    Engine engine;
    auto factory = MemorySampleBlockFactory::Make();
    TransportSequences sequences;
    for (int i = 0; i < tracks; ++i)
        sequences.playbackSequences.push_back(StereoTrack(factory, peer::GeneratedStereo(seconds, rate)));
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        if (AudioIO::Get()->StartStream(sequences, 0, seconds, seconds, Options(engine.project)) <= 0) {
            state.SkipWithError("no stream");
            return;
        }
        engine.Follow(seconds);
        AudioIO::Get()->StopStream();
        const double cpu = ProcessCpuSeconds() - before;
        state.SetIterationTime(cpu);
        state.counters["cpu_ms_per_audio_s"] = 1000.0 * cpu / seconds;
        state.counters["core_percent"] = 100.0 * cpu / seconds;
    }
}
BENCHMARK(BM_Playback_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Playback_SoxMix(benchmark::State& state)
{
    peer::ScratchFolder folder;
    std::vector<std::string> argv { "sox", "-m" };
    const auto material = peer::GeneratedStereo(seconds, rate);
    for (int i = 0; i < tracks; ++i) {
        argv.push_back(folder.File("track" + std::to_string(i) + ".wav"));
        peer::WriteFloatWav(argv.back(), material, 2, rate);
    }
    argv.push_back("-n");
    for (auto _ : state) {
        rusage before {}, after {};
        getrusage(RUSAGE_CHILDREN, &before);
        peer::TimedRun(argv);
        getrusage(RUSAGE_CHILDREN, &after);
        const double cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec)
            + (after.ru_stime.tv_sec - before.ru_stime.tv_sec)
            + ((after.ru_utime.tv_usec - before.ru_utime.tv_usec) + (after.ru_stime.tv_usec - before.ru_stime.tv_usec))
                * 1e-6;
        state.SetIterationTime(cpu);
        state.counters["cpu_ms_per_audio_s"] = 1000.0 * cpu / seconds;
    }
}
BENCHMARK(BM_Playback_SoxMix)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Waits for the client's first sound; answers the seconds since start, or a negative value.
double UntilFirstSound(const JackTestClient& client, std::chrono::steady_clock::time_point start)
{
    while (client.FirstSoundFrameTime() < 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StartLatency_Ours(benchmark::State& state)
{
    Engine engine;
    auto factory = MemorySampleBlockFactory::Make();
    std::vector<float> loud(2 * rate, 0.5f);
    TransportSequences sequences;
    sequences.playbackSequences.push_back(StereoTrack(factory, loud));
    for (auto _ : state) {
        JackTestClient client(engine.server, 2, rate);
        // The engine's ports exist once its stream is open, so the client listens from then on; the
        // bare stream below is heard the same way.
        auto audio = AudioIO::Get();
        const auto start = std::chrono::steady_clock::now();
        if (audio->StartStream(sequences, 0, 1, 1, Options(engine.project)) <= 0) {
            state.SkipWithError("no stream");
            return;
        }
        if (!client.HearFrom("PortAudio")) {
            state.SkipWithError("cannot listen");
            return;
        }
        const double elapsed = UntilFirstSound(client, start);
        audio->StopStream();
        if (elapsed < 0) {
            state.SkipWithError("nothing heard");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_StartLatency_Ours)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int LoudCallback(
    const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*)
{
    std::fill_n(static_cast<float*>(output), 2 * frames, 0.5f);
    return paContinue;
}

void BM_StartLatency_BarePortAudio(benchmark::State& state)
{
    Engine engine;
    for (auto _ : state) {
        JackTestClient client(engine.server, 2, rate);
        auto& pa = PortAudio();
        PaStreamParameters output {};
        output.device = AudioIOBase::getPlayDevIndex();
        output.channelCount = 2;
        output.sampleFormat = paFloat32;
        output.suggestedLatency = 0.02;
        const auto start = std::chrono::steady_clock::now();
        PaStream* stream = nullptr;
        if (pa.OpenStream(
                &stream, nullptr, &output, rate, paFramesPerBufferUnspecified, paNoFlag, LoudCallback, nullptr)
                != paNoError
            || pa.StartStream(stream) != paNoError) {
            state.SkipWithError("no bare stream");
            return;
        }
        client.HearFrom("PortAudio");
        const double elapsed = UntilFirstSound(client, start);
        pa.AbortStream(stream);
        pa.CloseStream(stream);
        if (elapsed < 0) {
            state.SkipWithError("nothing heard");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_StartLatency_BarePortAudio)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

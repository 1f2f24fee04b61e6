// Label files of 100,000 labels: export and import as SubRip and as plain text, each through a real
// file, beside `ffmpeg -i labels.srt labels2.srt` on the same SubRip file, which reads and writes
// the cues as our import and export together do. Figures are wall-clock times of one whole file;
// the MB/s counters are the file's size over that time, so the limit is one core parsing text.
#include "LabelTrack.h"

#include "PeerProcess.h"
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <wx/textfile.h>
#include <wx/memtext.h>

namespace {

constexpr int LabelCount = 100000;

struct Fixture
{
    Fixture()
    {
        list = TrackList::Create(nullptr);
        track = list->Add(std::make_shared<LabelTrack>());
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> gap(0.05, 4.0);
        std::uniform_real_distribution<double> length(0.0, 3.0);
        std::uniform_int_distribution<int> words(1, 9);
        const wxString vocabulary[] = { wxT("verse"), wxT("chorus"), wxT("take"), wxT("Bridge"), wxT("intro"),
            wxString::FromUTF8("caf\xC3\xA9"), wxT("outro"), wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC"),
            wxT("breath"), wxT("cue") };
        // Built as a file and imported, since labels added one at a time each search the track
        wxMemoryText lines;
        double t = 0;
        for (int i = 0; i < LabelCount; ++i) {
            t += gap(gen);
            wxString title;
            for (int w = words(gen); w > 0; --w) {
                if (!title.empty())
                    title += wxT(' ');
                title += vocabulary[gen() % std::size(vocabulary)];
            }
            lines.AddLine(wxString::Format(wxT("%.6f\t%.6f\t%s"), t, t + length(gen), title));
        }
        track->ReadFromTextFile(lines, LabelFileFormat::PlainText);
        subRip = folder.File("labels.srt");
        Write(*track, subRip, LabelFileFormat::SubRip);
        plainText = folder.File("labels.txt");
        Write(*track, plainText, LabelFileFormat::PlainText);
        subRipOut = folder.File("out.srt");
        plainTextOut = folder.File("out.txt");
        ffmpegOut = folder.File("labels2.srt");
    }

    static void Write(const LabelTrack& labels, const std::string& path, LabelFileFormat format)
    {
        std::filesystem::remove(path);
        wxTextFile file;
        file.Create(wxString::FromUTF8(path));
        labels.WriteToTextFile(file, format);
        file.Write(wxTextFileType_Unix, wxConvUTF8);
    }

    int Read(const std::string& path, LabelFileFormat format)
    {
        wxTextFile file;
        file.Open(wxString::FromUTF8(path), wxConvUTF8);
        auto read = list->Add(std::make_shared<LabelTrack>());
        read->ReadFromTextFile(file, format);
        const int count = read->GetNumLabels();
        list->Remove(*read);
        return count;
    }

    peer::ScratchFolder folder;
    std::shared_ptr<TrackList> list;
    std::shared_ptr<LabelTrack> track;
    std::string subRip, plainText, subRipOut, plainTextOut, ffmpegOut;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

double MegaBytes(const std::string& path)
{
    return static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void Report(benchmark::State& state, double megaBytes)
{
    state.counters["MB"] = megaBytes;
    state.counters["MB_per_s"] = benchmark::Counter(megaBytes, benchmark::Counter::kIsIterationInvariantRate);
}

void Export(benchmark::State& state, LabelFileFormat format)
{
    auto& fixture = TheFixture();
    const auto& path = format == LabelFileFormat::SubRip ? fixture.subRipOut : fixture.plainTextOut;
    for (auto _ : state)
        Fixture::Write(*fixture.track, path, format);
    Report(state, MegaBytes(path));
}

void Import(benchmark::State& state, LabelFileFormat format)
{
    auto& fixture = TheFixture();
    const auto& path = format == LabelFileFormat::SubRip ? fixture.subRip : fixture.plainText;
    for (auto _ : state) {
        if (fixture.Read(path, format) != LabelCount) {
            state.SkipWithError("labels were lost");
            return;
        }
    }
    Report(state, MegaBytes(path));
}

//! What ffmpeg does to the file: read it and write it again
void SubRipReadWrite(benchmark::State& state)
{
    auto& fixture = TheFixture();
    for (auto _ : state) {
        wxTextFile file;
        file.Open(wxString::FromUTF8(fixture.subRip), wxConvUTF8);
        auto read = fixture.list->Add(std::make_shared<LabelTrack>());
        read->ReadFromTextFile(file, LabelFileFormat::SubRip);
        Fixture::Write(*read, fixture.subRipOut, LabelFileFormat::SubRip);
        fixture.list->Remove(*read);
    }
    Report(state, MegaBytes(fixture.subRip));
}

void Ffmpeg(benchmark::State& state)
{
    auto& fixture = TheFixture();
    for (auto _ : state) {
        std::filesystem::remove(fixture.ffmpegOut);
        state.SetIterationTime(
            peer::TimedRun({ "ffmpeg", "-nostdin", "-y", "-i", fixture.subRip, fixture.ffmpegOut }));
    }
    Report(state, MegaBytes(fixture.subRip));
}

void Register()
{
    const auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->DisplayAggregatesOnly(true);
    };
    setUp(benchmark::RegisterBenchmark("LabelFiles/SubRipExport", Export, LabelFileFormat::SubRip)->UseRealTime());
    setUp(benchmark::RegisterBenchmark("LabelFiles/SubRipImport", Import, LabelFileFormat::SubRip)->UseRealTime());
    setUp(benchmark::RegisterBenchmark("LabelFiles/PlainTextExport", Export, LabelFileFormat::PlainText)
              ->UseRealTime());
    setUp(benchmark::RegisterBenchmark("LabelFiles/PlainTextImport", Import, LabelFileFormat::PlainText)
              ->UseRealTime());
    setUp(benchmark::RegisterBenchmark("LabelFiles/SubRipReadWrite", SubRipReadWrite)->UseRealTime());
    setUp(benchmark::RegisterBenchmark("LabelFiles/peer_ffmpeg_srt_to_srt", Ffmpeg)->UseManualTime());
}

[[maybe_unused]] const bool compared = mgbench::Compare("labels: SubRip of 100,000 cues read and written, beside ffmpeg",
    "LabelFiles/SubRipReadWrite", "LabelFiles/peer_ffmpeg_srt_to_srt");

} // namespace

int main(int argc, char** argv)
{
    // Interleaving is the default here; a later flag on the command line still overrides it.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Reading a 200 MB project-like document: the engine's XML reader, dispatching to handlers that
// read their attributes as the engine's objects do, beside `xmllint --stream --noout` on the
// same file. All figures are wall-clock times of one whole parse; the dispatch-only run shows the
// reader's own cost, the other adds the number parsing of the engine's handlers, and expat fed
// the same pieces with empty callbacks shows the floor under any reader built on it. Repetitions
// of all four interleave in random order, so a change in machine load falls on each alike.
#include "XMLFileReader.h"
#include "XMLTagHandler.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <expat.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr uintmax_t TargetBytes = 200ull * 1000 * 1000;

struct Document
{
    Document()
    {
        char pattern[] = "/tmp/mg-xml-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        path = folder + "/project.xml";
        Generate();
        bytes = std::filesystem::file_size(path);
    }
    ~Document() { std::filesystem::remove_all(folder); }

    // Tracks of clips of sequences of block references with their summaries, envelopes and
    // labels, as a saved project holds them.
    void Generate()
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> level(-1, 1);
        std::fprintf(f,
            "<?xml version=\"1.0\" standalone=\"no\" ?>\n"
            "<project xmlns=\"http://marigold.example/xml/\" projname=\"bench\" version=\"1.3.0\" "
            "rate=\"44100.0\" snapto=\"off\" selectionformat=\"hh:mm:ss + milliseconds\">\n");
        long long blockStart = 0;
        for (int track = 0; std::ftell(f) < long(TargetBytes); ++track) {
            std::fprintf(f,
                "\t<wavetrack name=\"Track %d &amp; more\" channel=\"%d\" linked=\"0\" mute=\"0\" "
                "solo=\"0\" height=\"150\" minimized=\"0\" isSelected=\"1\" rate=\"44100\" gain=\"1.0\" "
                "pan=\"0.0\" colorindex=\"%d\">\n",
                track, track % 2, track % 4);
            for (int clip = 0; clip < 20; ++clip) {
                std::fprintf(f, "\t\t<waveclip offset=\"%.8f\" trimLeft=\"0.0\" trimRight=\"0.0\" name=\"clip %d\">\n",
                    clip * 12.5, clip);
                std::fprintf(f, "\t\t\t<sequence maxsamples=\"262144\" sampleformat=\"262159\" numsamples=\"%d\">\n",
                    200 * 262144);
                for (int block = 0; block < 200; ++block, blockStart += 262144) {
                    std::fprintf(f,
                        "\t\t\t\t<waveblock start=\"%lld\" blockid=\"%lld\" min=\"%.6f\" max=\"%.6f\" "
                        "rms=\"%.6f\"/>\n",
                        blockStart, blockStart / 262144 + 1, level(gen), level(gen), level(gen) * 0.5 + 0.5);
                }
                std::fprintf(f, "\t\t\t</sequence>\n\t\t\t<envelope numpoints=\"3\">\n");
                for (int point = 0; point < 3; ++point) {
                    std::fprintf(
                        f, "\t\t\t\t<controlpoint t=\"%.6f\" val=\"%.6f\"/>\n", point * 1.5, level(gen) * 0.5 + 1);
                }
                std::fprintf(f, "\t\t\t</envelope>\n\t\t</waveclip>\n");
            }
            std::fprintf(f,
                "\t</wavetrack>\n\t<labeltrack name=\"Labels\" numlabels=\"2\" height=\"73\">\n"
                "\t\t<label t=\"1.0\" t1=\"2.5\" title=\"Verse &lt;1&gt;\"/>\n"
                "\t\t<label t=\"3.0\" t1=\"3.0\" title=\"Chorus\">note</label>\n\t</labeltrack>\n");
        }
        std::fprintf(f, "</project>\n");
        std::fclose(f);
    }

    std::string folder;
    std::string path;
    uintmax_t bytes = 0;
};

const Document& TheDocument()
{
    static Document document;
    return document;
}

// Reads numbers out of every element the way restored engine objects do.
class ProjectHandler final : public XMLTagHandler
{
public:
    bool HandleXMLTag(const std::string_view&, const AttributesList& attrs) override
    {
        ++elements;
        for (const auto& [name, value] : attrs) {
            double number;
            if (value.GetDouble(number)) {
                sum += number;
            } else {
                std::string_view text;
                value.GetStringView(text);
                textBytes += text.size();
            }
        }
        return true;
    }
    void HandleXMLContent(const std::string_view& content) override { textBytes += content.size(); }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }

    size_t elements = 0;
    size_t textBytes = 0;
    double sum = 0;
};

// Accepts every element and reads nothing: the reader's own cost.
class DispatchOnlyHandler final : public XMLTagHandler
{
public:
    bool HandleXMLTag(const std::string_view&, const AttributesList& attrs) override
    {
        ++elements;
        attributes += attrs.size();
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }

    size_t elements = 0;
    size_t attributes = 0;
    double sum = 0;
};

template<typename Handler>
void EngineReader(benchmark::State& state)
{
    const Document& document = TheDocument();
    size_t elements = 0;
    for (auto _ : state) {
        Handler handler;
        XMLFileReader reader;
        if (!reader.Parse(&handler, document.path)) {
            state.SkipWithError("the engine reader failed");
            return;
        }
        elements = handler.elements;
        benchmark::DoNotOptimize(handler.sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * document.bytes));
    state.counters["elements"] = double(elements);
    state.counters["MB"] = double(document.bytes) / 1e6;
}

void ExpatFloor(benchmark::State& state)
{
    const Document& document = TheDocument();
    size_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &elements);
        XML_SetElementHandler(
            parser, [](void* count, const char*, const char**) { ++*static_cast<size_t*>(count); },
            [](void*, const char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const char*, int) {});
        FILE* file = std::fopen(document.path.c_str(), "rb");
        constexpr int pieceSize = 16384;
        bool ok = file != nullptr;
        for (bool done = !ok; !done;) {
            void* piece = XML_GetBuffer(parser, pieceSize);
            const size_t len = std::fread(piece, 1, pieceSize, file);
            done = len < size_t(pieceSize);
            ok = XML_ParseBuffer(parser, int(len), done) != XML_STATUS_ERROR;
            done = done || !ok;
        }
        if (file) {
            std::fclose(file);
        }
        XML_ParserFree(parser);
        if (!ok) {
            state.SkipWithError("expat failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * document.bytes));
    state.counters["elements"] = double(elements);
    state.counters["MB"] = double(document.bytes) / 1e6;
}

void XmllintStream(benchmark::State& state)
{
    const Document& document = TheDocument();
    double childSeconds = 0;
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("xmllint", "xmllint", "--stream", "--noout", document.path.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint failed or is not installed");
            return;
        }
        childSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.SetBytesProcessed(int64_t(state.iterations() * document.bytes));
    state.counters["MB"] = double(document.bytes) / 1e6;
    // The CPU column counts this process only; the peer's own CPU time is here.
    state.counters["peer_cpu_ms"] = childSeconds * 1e3 / double(state.iterations());
}

void Register()
{
    const auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(7)
            ->ComputeStatistics(
                "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->DisplayAggregatesOnly(true);
    };
    setUp(benchmark::RegisterBenchmark("XmlRead/engine_XMLFileReader_reading_numbers", EngineReader<ProjectHandler>));
    setUp(
        benchmark::RegisterBenchmark("XmlRead/engine_XMLFileReader_dispatch_only", EngineReader<DispatchOnlyHandler>));
    setUp(benchmark::RegisterBenchmark("XmlRead/floor_expat_empty_callbacks", ExpatFloor));
    setUp(benchmark::RegisterBenchmark("XmlRead/peer_xmllint_stream", XmllintStream));
}
} // namespace

namespace {
// Rows of the bench table: wall-clock time, and our process's CPU time beside xmllint's own.
[[maybe_unused]] const bool compared
    = mgbench::Compare("XML: read a 200 MB project, beside xmllint", "XmlRead/engine_XMLFileReader_reading_numbers",
          "XmlRead/peer_xmllint_stream")
    && mgbench::Compare("XML: read a 200 MB project, CPU time", "XmlRead/engine_XMLFileReader_reading_numbers",
        "XmlRead/peer_xmllint_stream", 1.0, "cpu_time", false, "peer_cpu_ms");
} // namespace

int main(int argc, char** argv)
{
    // Interleaving is the default here; a later flag on the command line still overrides it.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

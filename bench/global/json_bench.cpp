// Parsing and writing a 20 MB JSON document, beside QJsonDocument and RapidJSON.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QByteArray>
#include <QJsonDocument>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "framework/global/serialization/json.h"
#include "framework/global/serialization/jsonnode.h"

using namespace loom;

namespace {
// Clip and effect records like those of stored project states: keys, texts with escapes and non-ASCII,
// whole and fractional numbers, booleans, nested arrays and objects.
const std::string& document()
{
    static const std::string text = [] {
        std::string json = "{\"tracks\":[";
        unsigned seed = 1;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; json.size() < (20u << 20); ++i) {
            if (i) {
                json += ",";
            }
            json += "{\"id\":" + std::to_string(i) + ",\"name\":\"Track " + std::to_string(i)
                + " \\\"lead\\\" \xC3\xA9t\xC3\xA9 \\u00e9\",\"gain\":" + std::to_string(next() / 65536.0 - 0.5)
                + ",\"muted\":" + (next() % 2 ? "true" : "false") + ",\"color\":\"#" + std::to_string(next())
                + "\",\"clips\":[";
            for (int c = 0; c < 8; ++c) {
                if (c) {
                    json += ",";
                }
                json += "{\"start\":" + std::to_string(next() * 0.25) + ",\"end\":" + std::to_string(next() * 0.5)
                    + ",\"title\":\"clip/" + std::to_string(c) + "\\n\",\"stretch\":1.0,\"effects\":[\"reverb\","
                    + "\"eq\",null]}";
            }
            json += "],\"meta\":{\"created\":\"2024-03-05T09:05:07\",\"version\":" + std::to_string(next())
                + ",\"tags\":[\"vocal\",\"\xE9\x9F\xB3\xE9\xA2\x91\"]}}";
        }
        json += "]}";
        return json;
    }();
    return text;
}

// Each parse is timed twice: the parse alone (the tree is released outside the timing, as JSON benchmarks
// usually measure) and the parse with the release of the tree.

// The engine reading into a bare node, every container and string on the heap.
void ParseJsonNode(benchmark::State& state)
{
    const std::string& text = document();
    const bool withRelease = state.range(0) != 0;
    for (auto _ : state) {
        auto node = std::make_unique<JsonNode>();
        benchmark::DoNotOptimize(parseJson(*node, text.data(), text.data() + text.size()));
        if (!withRelease) {
            state.PauseTiming();
        }
        node.reset();
        if (!withRelease) {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The document type's parse, as every reader of JSON files goes: the tree lives in the document's own data.
void ParseJsonDoc(benchmark::State& state)
{
    const std::string& text = document();
    const ByteArray bytes = ByteArray::fromRawData(text.data(), text.size());
    const bool withRelease = state.range(0) != 0;
    for (auto _ : state) {
        auto doc = std::make_unique<JsonDoc>(JsonDoc::parse(bytes));
        benchmark::DoNotOptimize(doc->isObject());
        if (!withRelease) {
            state.PauseTiming();
        }
        doc.reset();
        if (!withRelease) {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ParseQJsonDocument(benchmark::State& state)
{
    const std::string& text = document();
    const QByteArray bytes = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    const bool withRelease = state.range(0) != 0;
    for (auto _ : state) {
        auto doc = std::make_unique<QJsonDocument>(QJsonDocument::fromJson(bytes));
        benchmark::DoNotOptimize(doc->isObject());
        if (!withRelease) {
            state.PauseTiming();
        }
        doc.reset();
        if (!withRelease) {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ParseRapidJson(benchmark::State& state)
{
    const std::string& text = document();
    const bool withRelease = state.range(0) != 0;
    for (auto _ : state) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc->HasParseError());
        if (!withRelease) {
            state.PauseTiming();
        }
        doc.reset();
        if (!withRelease) {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void WriteJsonNode(benchmark::State& state)
{
    JsonNode node;
    parseJson(node, document().data(), document().data() + document().size());
    for (auto _ : state) {
        std::string out;
        node.serialize(out, -1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void WriteJsonNodeIndented(benchmark::State& state)
{
    JsonNode node;
    parseJson(node, document().data(), document().data() + document().size());
    for (auto _ : state) {
        std::string out;
        node.serialize(out, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void WriteQJsonDocument(benchmark::State& state)
{
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray::fromRawData(document().data(), qsizetype(document().size())));
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void WriteQJsonDocumentIndented(benchmark::State& state)
{
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray::fromRawData(document().data(), qsizetype(document().size())));
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void WriteRapidJson(benchmark::State& state)
{
    rapidjson::Document doc;
    doc.Parse(document().data(), document().size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}
} // namespace

BENCHMARK(ParseJsonNode)->ArgName("withRelease")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseJsonDoc)->ArgName("withRelease")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseQJsonDocument)->ArgName("withRelease")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJson)->ArgName("withRelease")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteJsonNode)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteJsonNodeIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteQJsonDocumentIndented)->Unit(benchmark::kMillisecond);

namespace {
// Rows of the bench table. RapidJSON is a dedicated, hand-tuned parser and writer, so ours may take up to
// twice as long as it; Qt's JSON document is held to the same speed.
[[maybe_unused]] const bool compared = mgbench::Compare("JSON: parse a document, beside QJsonDocument",
                                           "ParseJsonDoc/withRelease:1", "ParseQJsonDocument/withRelease:1")
    && mgbench::Compare(
        "JSON: parse into nodes, beside RapidJSON", "ParseJsonNode/withRelease:1", "ParseRapidJson/withRelease:1", 2.0)
    && mgbench::Compare("JSON: write compact, beside QJsonDocument", "WriteJsonNode", "WriteQJsonDocument")
    && mgbench::Compare("JSON: write compact, beside RapidJSON", "WriteJsonNode", "WriteRapidJson", 2.0)
    && mgbench::Compare(
        "JSON: write indented, beside QJsonDocument", "WriteJsonNodeIndented", "WriteQJsonDocumentIndented");
} // namespace

BENCHMARK_MAIN();

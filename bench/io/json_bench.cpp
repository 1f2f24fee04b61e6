// Parsing a JSON document of 5,000 entries and walking every entry, at 2.5, 5 and 10 MB, beside
// QJsonDocument on the same text. Equal time per MB across the sizes shows the walk is linear: reading an
// element copies that element only, never the array it sits in.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/global/serialization/json.h"

using namespace loom;

namespace {
constexpr int EntryCount = 5000;

// {"entries": [{"id", "name", "gain", "muted", "tags", "points": [[t, v], ...]}, ...]} of about totalBytes.
const std::string& document(size_t totalBytes)
{
    static std::map<size_t, std::string> cache;
    std::string& text = cache[totalBytes];
    if (!text.empty()) {
        return text;
    }
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    const size_t perEntry = totalBytes / EntryCount;
    text = "{\"version\": 3, \"entries\": [";
    for (int i = 0; i < EntryCount; ++i) {
        std::string entry = "{\"id\": " + std::to_string(i) + ", \"name\": \"Clip " + std::to_string(i)
            + " \\\"take\\\" \xC3\xA9t\xC3\xA9\", \"gain\": " + std::to_string(value(gen))
            + ", \"muted\": false, \"tags\": [\"vocal\", \"lead\"], \"points\": [";
        for (int p = 0; entry.size() + 40 < perEntry; ++p) {
            entry += p ? ", [" : "[";
            entry += std::to_string(p * 0.01);
            entry += ", ";
            entry += std::to_string(value(gen));
            entry += "]";
        }
        entry += "]}";
        text += i ? ",\n" : "\n";
        text += entry;
    }
    text += "\n]}\n";
    return text;
}

size_t megabytes(benchmark::State& state)
{
    return static_cast<size_t>(state.range(0)) * (1u << 20) / 10;
}

void BM_JsonParseAndWalk_Ours(benchmark::State& state)
{
    const std::string& text = document(megabytes(state));
    const ByteArray bytes(text.data(), text.size());
    for (auto _ : state) {
        std::string err;
        const JsonDoc doc = JsonDoc::parse(bytes, &err);
        const JsonArray entries(doc.rootObject().lookup("entries"));
        double sum = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const JsonObject entry(entries.item(i));
            sum += entry.lookup("gain").asDouble() + entry.lookup("id").asInt();
            sum += double(entry.lookup("name").asStdString().size());
            const JsonArray points(entry.lookup("points"));
            for (size_t p = 0; p < points.size(); ++p) {
                sum += JsonArray(points.item(p)).item(1).asDouble();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["doc_MB"] = double(text.size()) / 1e6;
}

void BM_JsonParseAndWalk_QJsonDocument(benchmark::State& state)
{
    const std::string& text = document(megabytes(state));
    const QByteArray bytes = QByteArray::fromStdString(text);
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const QJsonArray entries = doc.object().value("entries").toArray();
        double sum = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject entry = entries.at(i).toObject();
            sum += entry.value("gain").toDouble() + entry.value("id").toInt();
            sum += double(entry.value("name").toString().size());
            const QJsonArray points = entry.value("points").toArray();
            for (qsizetype p = 0; p < points.size(); ++p) {
                sum += points.at(p).toArray().at(1).toDouble();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["doc_MB"] = double(text.size()) / 1e6;
}

// The walk alone, over a parsed document: its cost per MB stays flat as the document grows.
void BM_JsonWalkOnly_Ours(benchmark::State& state)
{
    const std::string& text = document(megabytes(state));
    std::string err;
    const JsonDoc doc = JsonDoc::parse(ByteArray(text.data(), text.size()), &err);
    const JsonArray entries(doc.rootObject().lookup("entries"));
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const JsonObject entry(entries.item(i));
            sum += entry.lookup("gain").asDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * EntryCount);
}
} // namespace

// range(0): tenths of a MiB
BENCHMARK(BM_JsonParseAndWalk_Ours)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseAndWalk_QJsonDocument)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWalkOnly_Ours)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

namespace {
// Rows of the bench table: Qt's JSON document on the same text.
[[maybe_unused]] const bool compared = mgbench::Compare("JSON: parse and walk 2.5 MB, beside QJsonDocument",
                                           "BM_JsonParseAndWalk_Ours/25", "BM_JsonParseAndWalk_QJsonDocument/25")
    && mgbench::Compare("JSON: parse and walk 10 MB, beside QJsonDocument", "BM_JsonParseAndWalk_Ours/100",
        "BM_JsonParseAndWalk_QJsonDocument/100");
} // namespace

BENCHMARK_MAIN();

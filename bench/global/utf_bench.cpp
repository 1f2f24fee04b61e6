// UTF-8 to String and back on 100 MB of mixed text, beside QString::fromUtf8 / toUtf8.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <QString>

#include "framework/global/types/string.h"

using namespace loom;

namespace {
const std::string& mixedText()
{
    static const std::string text = [] {
        const char* pieces[] = {
            "The quick brown fox jumps over the lazy dog while the track renders. ",
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e \xC3\xA0 la fa\xC3\xA7on du chef, d\xC3\xA9j\xC3\xA0 vu. ",
            "\xE9\x9F\xB3\xE9\xA2\x91\xE7\xBC\x96\xE8\xBE\x91\xE5\x99\xA8\xE5\xA4\x9A\xE8\xBD\xA8\xE5\xBD\x95\xE9\x9F"
            "\xB3 ",
            "\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB6\xF0\x9F\x8E\xA7 ",
        };
        std::string result;
        result.reserve(100u << 20);
        size_t i = 0;
        while (result.size() < (100u << 20)) {
            result += pieces[i++ % 4];
        }
        return result;
    }();
    return text;
}

void Utf8ToString(benchmark::State& state)
{
    const std::string& utf8 = mixedText();
    for (auto _ : state) {
        String s = String::fromStdString(utf8);
        benchmark::DoNotOptimize(s.constStr().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

void Utf8ToQString(benchmark::State& state)
{
    const std::string& utf8 = mixedText();
    for (auto _ : state) {
        QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        benchmark::DoNotOptimize(s.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

void StringToUtf8(benchmark::State& state)
{
    const String text = String::fromStdString(mixedText());
    for (auto _ : state) {
        ByteArray utf8 = text.toUtf8();
        benchmark::DoNotOptimize(utf8.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mixedText().size()));
}

void StringToStdString(benchmark::State& state)
{
    const String text = String::fromStdString(mixedText());
    for (auto _ : state) {
        std::string utf8 = text.toStdString();
        benchmark::DoNotOptimize(utf8.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mixedText().size()));
}

void QStringToUtf8(benchmark::State& state)
{
    const QString text = QString::fromUtf8(mixedText().data(), qsizetype(mixedText().size()));
    for (auto _ : state) {
        QByteArray utf8 = text.toUtf8();
        benchmark::DoNotOptimize(utf8.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mixedText().size()));
}
} // namespace

BENCHMARK(Utf8ToString)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToQString)->Unit(benchmark::kMillisecond);
BENCHMARK(StringToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(StringToStdString)->Unit(benchmark::kMillisecond);
BENCHMARK(QStringToUtf8)->Unit(benchmark::kMillisecond);

namespace {
// Rows of the bench table: Qt's own conversions of the same text.
[[maybe_unused]] const bool compared
    = mgbench::Compare("UTF: UTF-8 to the framework string, beside QString", "Utf8ToString", "Utf8ToQString")
    && mgbench::Compare("UTF: the framework string to UTF-8, beside QString", "StringToUtf8", "QStringToUtf8");
} // namespace

BENCHMARK_MAIN();

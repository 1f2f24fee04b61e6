// Declares the rows a benchmark program adds to the one table that "./build.sh bench" prints: for each
// row, which run is ours, which is its peer from the same run, which figure compares them and the target.
// See bench/README.md.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace mgbench {
struct Comparison
{
    // The table's row label, unique in the program: "zip: read and check every entry".
    std::string row;
    // Runs as Google Benchmark names them, without the iteration, repetition and timing suffixes it
    // appends ("/iterations:3", "/repeats:7", "/real_time", "/manual_time"): "FftwRealForward/4096",
    // "logger_file/threads:4". With repetitions the median is compared.
    std::string ours;
    std::string peer;
    // The most our cost may be, as a multiple of the peer's: 1.0 is "no slower than the peer".
    double target = 1.0;
    // "real_time" (the default), "cpu_time", or the name of a counter of both runs.
    std::string figure = "real_time";
    // For a counter that grows as things get faster (a throughput); costs are then its inverse.
    bool higherIsBetter = false;
    // The peer's figure comes from this counter of the peer's run instead (for example the peer
    // process's own CPU time).
    std::string peerFigure;
};

// Puts a row into the program's context, where the JSON output carries it; call before the benchmarks
// run. Usable in a static initialiser: `const bool registered = mgbench::Compare({ ... });`.
inline bool Compare(const Comparison& c)
{
    std::ostringstream value;
    value << "ours=" << c.ours << ";peer=" << c.peer << ";target=" << c.target << ";figure=" << c.figure
          << ";better=" << (c.higherIsBetter ? "higher" : "lower");
    if (!c.peerFigure.empty()) {
        value << ";peer_figure=" << c.peerFigure;
    }
    benchmark::AddCustomContext("mg-compare: " + c.row, value.str());
    return true;
}
} // namespace mgbench

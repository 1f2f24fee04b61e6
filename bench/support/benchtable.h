// Declares the rows a benchmark program adds to the one table that "./build.sh bench" prints: for each
// row, which run is ours, which is its peer from the same run, which figure compares them and the target.
// See bench/README.md.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <utility>

namespace mgbench {
// One row of the table:
//   row:    the table's label, unique in the program ("zip: read and check every entry");
//   ours, peer: runs as Google Benchmark names them, without the iteration, repetition and timing
//           suffixes it appends ("/iterations:3", "/repeats:7", "/real_time", "/manual_time"):
//           "FftwRealForward/4096", "logger_file/threads:4". With repetitions the median is compared;
//   target: the most our cost may be, as a multiple of the peer's (1.0: no slower than the peer);
//   figure: "real_time", "cpu_time", or a counter of both runs;
//   higherIsBetter: the counter grows as things get faster (a throughput); costs are its inverse;
//   peerFigure: the peer's figure comes from this counter of its run instead (say, the peer process's
//           own CPU time).
struct Comparison
{
    Comparison() = default;
    Comparison(std::string row, std::string ours, std::string peer, double target = 1.0,
        std::string figure = "real_time", bool higherIsBetter = false, std::string peerFigure = {})
        : row(std::move(row))
        , ours(std::move(ours))
        , peer(std::move(peer))
        , target(target)
        , figure(std::move(figure))
        , higherIsBetter(higherIsBetter)
        , peerFigure(std::move(peerFigure))
    { }

    std::string row;
    std::string ours;
    std::string peer;
    double target = 1.0;
    std::string figure = "real_time";
    bool higherIsBetter = false;
    std::string peerFigure;
};

// Puts one row into the program's context, where its JSON output carries it; call before the benchmarks
// run, for example in a static initialiser: `[[maybe_unused]] const bool compared = mgbench::Compare(...);`.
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

inline bool Compare(const std::string& row, const std::string& ours, const std::string& peer, double target = 1.0,
    const std::string& figure = "real_time", bool higherIsBetter = false, const std::string& peerFigure = {})
{
    return Compare(Comparison(row, ours, peer, target, figure, higherIsBetter, peerFigure));
}
} // namespace mgbench

#pragma once

#include <string>
#include <vector>

#include "brio/profiler/profiler.h"

// Keeps what the profiler prints instead of writing it to standard output.
class RecordingPrinter : public brio::profiler::Profiler::Printer
{
public:
    void printDebug(const std::string& str) override { debug.push_back(str); }
    void printInfo(const std::string& str) override { info.push_back(str); }

    std::vector<std::string> debug;
    std::vector<std::string> info;
};

#pragma once

// What the wave-track tests observe besides results: the engine's log lines and its debug-check
// reports. Linking this support also initialises the wx base library once per test program and
// keeps debug checks from stopping the program (they are recorded instead).

#include <string>
#include <vector>

//! Collects the lines logged while in scope
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const;
    size_t Count(const std::string& fragment) const;
};

//! The debug-check conditions reported so far; cleared by ClearDebugChecks
const std::vector<std::string>& DebugChecks();
void ClearDebugChecks();

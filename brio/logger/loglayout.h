#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "brio/logger/logtypes.h"

namespace brio::logger {
class ThreadNameProvider
{
public:
    virtual ~ThreadNameProvider() = default;
    virtual const std::string& threadName(const std::thread::id& id) const = 0;
};

// Turns a message into one line from a pattern such as
// "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}"; "|N" pads a value to N bytes.
class LogLayout
{
public:
    struct Pattern
    {
        std::string_view placeholder;
        std::string beforeStr;
        std::ptrdiff_t index = -1;
        int minWidth = 0;
    };

    explicit LogLayout(const std::string& format);
    virtual ~LogLayout() = default;

    LogLayout(const LogLayout&) = default;
    LogLayout& operator=(const LogLayout&) = default;

    const std::string& format() const;
    const std::vector<Pattern>& patterns() const;

    virtual std::string output(const LogMsg& msg) const;
    // Appends the same text as output() to out. Destinations use it with a buffer of their own, so that a line
    // costs no strings of its own; a layout whose steps are overridden goes through output() as ever.
    void appendOutput(const LogMsg& msg, std::string& out) const;
    virtual std::string formatPattern(const LogMsg& msg, const Pattern& p) const;
    virtual std::string formatDateTime(const DateTime& datetime) const;
    virtual std::string formatDate(const Date& date) const;
    virtual std::string formatTime(const Time& time) const;
    virtual std::string formatThread(const std::thread::id& thread) const;

    void setThreadNameProvider(std::shared_ptr<ThreadNameProvider> provider);
    std::shared_ptr<ThreadNameProvider> threadNameProvider() const;

    static std::vector<Pattern> parsePatterns(const std::string& format);

private:
    bool hasOwnSteps() const;
    void appendPatterns(const LogMsg& msg, std::string& out) const;
    void appendDirect(const LogMsg& msg, std::string& out) const;

    std::string m_format;
    std::vector<Pattern> m_patterns;
    std::thread::id m_mainThread;
    std::shared_ptr<ThreadNameProvider> m_threadNameProvider;
};
} // namespace brio::logger

#include "brio/logger/loglayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pthread.h>

namespace brio::logger {
namespace {
constexpr std::string_view DATETIME = "${datetime}";
constexpr std::string_view TIME = "${time}";
constexpr std::string_view TYPE = "${type}";
constexpr std::string_view TAG = "${tag}";
constexpr std::string_view THREAD = "${thread}";
constexpr std::string_view MESSAGE = "${message}";

constexpr std::array<std::string_view, 6> PLACEHOLDERS = { DATETIME, TIME, TYPE, TAG, THREAD, MESSAGE };

// Decimal digits of value, zero-padded on the left to minDigits.
void appendNumber(std::string& out, int value, int minDigits)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value);
    const int len = static_cast<int>(res.ptr - buf);
    if (value >= 0 && len < minDigits) {
        out.append(static_cast<size_t>(minDigits - len), '0');
    }
    out.append(buf, res.ptr);
}

void padTo(std::string& value, int minWidth)
{
    if (minWidth > 0 && value.size() < static_cast<size_t>(minWidth)) {
        value.append(static_cast<size_t>(minWidth) - value.size(), ' ');
    }
}
} // namespace

std::vector<LogLayout::Pattern> LogLayout::parsePatterns(const std::string& format)
{
    std::vector<Pattern> patterns;
    for (std::string_view placeholder : PLACEHOLDERS) {
        const std::string_view opening = placeholder.substr(0, placeholder.size() - 1);
        const size_t index = format.find(opening);
        if (index == std::string::npos) {
            continue;
        }

        Pattern p;
        p.placeholder = placeholder;
        p.index = static_cast<std::ptrdiff_t>(index);

        size_t pos = index + opening.size();
        size_t lastBar = std::string::npos;
        for (; pos < format.size() && format[pos] != '}'; ++pos) {
            if (format[pos] == '|') {
                lastBar = pos;
            }
        }
        if (lastBar != std::string::npos) {
            // Read as the C library reads an int; a negative width means no padding.
            const std::string width = format.substr(lastBar + 1, pos - lastBar - 1);
            p.minWidth = std::max(0, std::atoi(width.c_str()));
        }

        size_t literalStart = 0;
        if (index > 0) {
            const size_t open = format.find_last_of("${", index - 1);
            if (open != std::string::npos) {
                const size_t close = format.find('}', open);
                literalStart = (close == std::string::npos || close >= index) ? index : close + 1;
            }
        }
        p.beforeStr = format.substr(literalStart, index - literalStart);

        patterns.push_back(std::move(p));
    }

    std::stable_sort(
        patterns.begin(), patterns.end(), [](const Pattern& a, const Pattern& b) { return a.index < b.index; });
    return patterns;
}

LogLayout::LogLayout(const std::string& format)
    : m_format(format)
    , m_patterns(parsePatterns(format))
    , m_mainThread(std::this_thread::get_id())
{ }

const std::string& LogLayout::format() const
{
    return m_format;
}

const std::vector<LogLayout::Pattern>& LogLayout::patterns() const
{
    return m_patterns;
}

std::string LogLayout::output(const LogMsg& msg) const
{
    std::string line;
    line.reserve(100);
    for (const Pattern& p : m_patterns) {
        line += p.beforeStr;
        line += formatPattern(msg, p);
    }
    return line;
}

std::string LogLayout::formatPattern(const LogMsg& msg, const Pattern& p) const
{
    std::string value;
    if (p.placeholder == DATETIME) {
        value = formatDateTime(msg.datetime);
    } else if (p.placeholder == TIME) {
        value = formatTime(msg.datetime.time);
    } else if (p.placeholder == TYPE) {
        value = msg.type;
    } else if (p.placeholder == TAG) {
        value = msg.tag;
    } else if (p.placeholder == THREAD) {
        value = formatThread(msg.thread);
    } else if (p.placeholder == MESSAGE) {
        value = msg.message;
    }
    padTo(value, p.minWidth);
    return value;
}

std::string LogLayout::formatDateTime(const DateTime& datetime) const
{
    std::string s;
    s.reserve(24);
    s += formatDate(datetime.date);
    s += 'T';
    s += formatTime(datetime.time);
    return s;
}

std::string LogLayout::formatDate(const Date& date) const
{
    std::string s;
    s.reserve(10);
    appendNumber(s, date.year, 0);
    s += '-';
    appendNumber(s, date.month, 2);
    s += '-';
    appendNumber(s, date.day, 2);
    return s;
}

std::string LogLayout::formatTime(const Time& time) const
{
    std::string s;
    s.reserve(12);
    appendNumber(s, time.hour, 2);
    s += ':';
    appendNumber(s, time.min, 2);
    s += ':';
    appendNumber(s, time.sec, 2);
    s += '.';
    appendNumber(s, time.msec, 3);
    return s;
}

std::string LogLayout::formatThread(const std::thread::id& thread) const
{
    if (m_threadNameProvider) {
        return m_threadNameProvider->threadName(thread);
    }
    if (thread == m_mainThread) {
        return "main_thread";
    }
    if (thread == std::thread::id()) {
        return "thread::id of a non-executing thread";
    }

    // The id holds the pthread handle; print it as the unsigned number it is, without a stream.
    static_assert(sizeof(std::thread::id) == sizeof(pthread_t));
    pthread_t handle;
    std::memcpy(&handle, &thread, sizeof(handle));
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<unsigned long>(handle));
    return std::string(buf, res.ptr);
}

void LogLayout::setThreadNameProvider(std::shared_ptr<ThreadNameProvider> provider)
{
    m_threadNameProvider = std::move(provider);
}

std::shared_ptr<ThreadNameProvider> LogLayout::threadNameProvider() const
{
    return m_threadNameProvider;
}
} // namespace brio::logger

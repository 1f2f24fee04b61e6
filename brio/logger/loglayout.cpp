#include "brio/logger/loglayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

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

void padTo(std::string& value, int minWidth)
{
    if (minWidth > 0 && value.size() < static_cast<size_t>(minWidth)) {
        value.append(static_cast<size_t>(minWidth) - value.size(), ' ');
    }
}

// Pads what was appended to out since start.
void padFrom(std::string& out, size_t start, int minWidth)
{
    const size_t written = out.size() - start;
    if (minWidth > 0 && written < static_cast<size_t>(minWidth)) {
        out.append(static_cast<size_t>(minWidth) - written, ' ');
    }
}

// Writes the decimal digits of value at p, zero-padded on the left to minDigits, and returns the end; p must have
// room for 16 characters.
char* putNumber(char* p, int value, int minDigits)
{
    char digits[16];
    const auto res = std::to_chars(digits, digits + sizeof(digits), value);
    const int len = static_cast<int>(res.ptr - digits);
    if (value >= 0) {
        for (int i = len; i < minDigits; ++i) {
            *p++ = '0';
        }
    }
    std::memcpy(p, digits, static_cast<size_t>(len));
    return p + len;
}

// Dates and times are put together in a local buffer and appended once.
void appendDate(std::string& out, const Date& date)
{
    char buf[64];
    char* p = putNumber(buf, date.year, 0);
    *p++ = '-';
    p = putNumber(p, date.month, 2);
    *p++ = '-';
    p = putNumber(p, date.day, 2);
    out.append(buf, p);
}

void appendTime(std::string& out, const Time& time)
{
    char buf[80];
    char* p = putNumber(buf, time.hour, 2);
    *p++ = ':';
    p = putNumber(p, time.min, 2);
    *p++ = ':';
    p = putNumber(p, time.sec, 2);
    *p++ = '.';
    p = putNumber(p, time.msec, 3);
    out.append(buf, p);
}

constexpr std::string_view MAIN_THREAD = "main_thread";
constexpr std::string_view NO_THREAD = "thread::id of a non-executing thread";

void appendThreadId(std::string& out, const std::thread::id& thread)
{
    // The id holds the pthread handle; print it as the unsigned number it is, without a stream.
    static_assert(sizeof(std::thread::id) == sizeof(pthread_t));
    pthread_t handle;
    std::memcpy(&handle, &thread, sizeof(handle));
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<unsigned long>(handle));
    out.append(buf, res.ptr);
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
    if (hasOwnSteps()) {
        appendPatterns(msg, line);
    } else {
        appendDirect(msg, line);
    }
    return line;
}

void LogLayout::appendOutput(const LogMsg& msg, std::string& out) const
{
    if (hasOwnSteps()) {
        out += output(msg);
    } else {
        appendDirect(msg, out);
    }
}

bool LogLayout::hasOwnSteps() const
{
    // A derived layout may override any virtual step; only this class's own steps may be taken as known.
    return typeid(*this) != typeid(LogLayout);
}

void LogLayout::appendPatterns(const LogMsg& msg, std::string& out) const
{
    for (const Pattern& p : m_patterns) {
        out += p.beforeStr;
        out += formatPattern(msg, p);
    }
}

// The text of appendPatterns() with this class's steps, written straight into out.
void LogLayout::appendDirect(const LogMsg& msg, std::string& out) const
{
    for (const Pattern& p : m_patterns) {
        out += p.beforeStr;
        const size_t start = out.size();
        if (p.placeholder == DATETIME) {
            appendDate(out, msg.datetime.date);
            out += 'T';
            appendTime(out, msg.datetime.time);
        } else if (p.placeholder == TIME) {
            appendTime(out, msg.datetime.time);
        } else if (p.placeholder == TYPE) {
            out += msg.type;
        } else if (p.placeholder == TAG) {
            out += msg.tag;
        } else if (p.placeholder == THREAD) {
            if (m_threadNameProvider) {
                out += m_threadNameProvider->threadName(msg.thread);
            } else if (msg.thread == m_mainThread) {
                out += MAIN_THREAD;
            } else if (msg.thread == std::thread::id()) {
                out += NO_THREAD;
            } else {
                appendThreadId(out, msg.thread);
            }
        } else if (p.placeholder == MESSAGE) {
            out += msg.message;
        }
        padFrom(out, start, p.minWidth);
    }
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
    appendDate(s, date);
    return s;
}

std::string LogLayout::formatTime(const Time& time) const
{
    std::string s;
    s.reserve(12);
    appendTime(s, time);
    return s;
}

std::string LogLayout::formatThread(const std::thread::id& thread) const
{
    if (m_threadNameProvider) {
        return m_threadNameProvider->threadName(thread);
    }
    if (thread == m_mainThread) {
        return std::string(MAIN_THREAD);
    }
    if (thread == std::thread::id()) {
        return std::string(NO_THREAD);
    }
    std::string s;
    appendThreadId(s, thread);
    return s;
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

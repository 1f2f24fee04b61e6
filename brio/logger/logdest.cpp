#include "brio/logger/logdest.h"

#include <cstdio>
#include <iostream>

namespace brio::logger {
namespace {
constexpr std::string_view RESET = "\033[0m";

std::string_view colorPrefix(LogColor color)
{
    switch (color) {
    case LogColor::Black:
        return "\033[1;30m";
    case LogColor::Red:
        return "\033[1;31m";
    case LogColor::Green:
        return "\033[1;32m";
    case LogColor::Yellow:
        return "\033[1;33m";
    case LogColor::Blue:
        return "\033[1;34m";
    case LogColor::Magenta:
        return "\033[1;35m";
    case LogColor::Cyan:
        return "\033[1;36m";
    case LogColor::White:
        return "\033[1;37m";
    case LogColor::None:
        break;
    }
    return RESET;
}
} // namespace

LogDest::LogDest(const LogLayout& layout)
    : m_layout(layout)
{ }

LogLayout LogDest::layout() const
{
    return m_layout;
}

ConsoleLogDest::ConsoleLogDest(const LogLayout& layout)
    : LogDest(layout)
{ }

std::string ConsoleLogDest::name() const
{
    return "ConsoleLogDest";
}

void ConsoleLogDest::write(const LogMsg& msg)
{
    std::string text;
    const std::string line = m_layout.output(msg);
    const std::string_view prefix = colorPrefix(msg.color);
    text.reserve(prefix.size() + line.size() + RESET.size() + 1);
    text += prefix;
    text += line;
    text += RESET;
    text += '\n';
    std::cout << text << std::flush;
}

FileLogDest::FileLogDest(const std::string& path, const LogLayout& layout)
    : LogDest(layout)
    , m_path(path)
{
    m_file.open(path, std::ios::out | std::ios::app);
    if (!m_file.is_open()) {
        std::cerr << "failed open log file: " << path << std::endl;
    }
}

std::string FileLogDest::name() const
{
    return "FileLogDest";
}

const std::string& FileLogDest::path() const
{
    return m_path;
}

void FileLogDest::write(const LogMsg& msg)
{
    if (!m_file.is_open()) {
        return;
    }
    std::string line = m_layout.output(msg);
    line += '\n';
    // Flushed per line so the file holds everything up to a crash.
    m_file.write(line.data(), static_cast<std::streamsize>(line.size()));
    m_file.flush();
}

MemLogDest::MemLogDest(const LogLayout& layout)
    : LogDest(layout)
{ }

std::string MemLogDest::name() const
{
    return "MemLogDest";
}

void MemLogDest::write(const LogMsg& msg)
{
    m_stream << m_layout.output(msg) << '\n';
}

std::string MemLogDest::content() const
{
    return m_stream.str();
}
} // namespace brio::logger

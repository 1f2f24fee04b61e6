#include "brio/logger/logdest.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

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

// A rare huge line should not pin its memory for the life of the destination.
void keepSmall(std::string& buffer)
{
    constexpr size_t MaxKept = 16 * 1024;
    if (buffer.capacity() > MaxKept) {
        std::string().swap(buffer);
    }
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
    m_text.clear();
    m_text += colorPrefix(msg.color);
    m_layout.appendOutput(msg, m_text);
    m_text += RESET;
    m_text += '\n';
    std::cout.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
    std::cout.flush();
    keepSmall(m_text);
}

FileLogDest::FileLogDest(const std::string& path, const LogLayout& layout)
    : LogDest(layout)
    , m_path(path)
{
    // Append mode: an existing file is extended, a missing one created (as fopen's "a" does).
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (m_fd < 0) {
        std::cerr << "failed open log file: " << path << std::endl;
    }
}

FileLogDest::~FileLogDest()
{
    if (m_fd >= 0) {
        ::close(m_fd);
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
    if (m_fd < 0) {
        return;
    }
    m_line.clear();
    m_layout.appendOutput(msg, m_line);
    m_line += '\n';

    // Written through at once so the file holds everything up to a crash. A failed write loses this line only;
    // the caller's errno is left as it was.
    const int savedErrno = errno;
    const char* data = m_line.data();
    size_t left = m_line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    errno = savedErrno;
    keepSmall(m_line);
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

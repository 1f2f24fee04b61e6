#include "brio/logger/logline.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

#include <QDebug>
#include <QString>

#include "brio/logger/logger.h"

namespace brio::logger {
namespace {
template<typename Int>
void appendInteger(std::string& out, Int value)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, res.ptr);
}

// As a standard stream writes a floating-point number by default (%g, 6 digits), in the "C"
// conventions whatever the process locale.
void appendFloating(std::string& out, double value)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 6);
    out.append(buf, res.ptr);
}
} // namespace

namespace {
// The text of the last finished line on this thread, kept for its room: a statement then rarely allocates. A line
// started while another is being built on the same thread finds it taken and makes its own.
std::string& spareText()
{
    thread_local std::string spare;
    return spare;
}

constexpr size_t MaxSpareCapacity = 4096;
} // namespace

LogLine::LogLine(Type type, std::string_view tag, LogColor color)
    : m_msg(type, tag, color)
{
    m_msg.message.swap(spareText());
    m_msg.message.reserve(64);
}

LogLine::~LogLine()
{
    loggerInstance()->write(m_msg);
    if (m_msg.message.capacity() <= MaxSpareCapacity) {
        m_msg.message.clear();
        m_msg.message.swap(spareText());
    }
}

LogLine& LogLine::operator<<(const std::string& text)
{
    m_msg.message += text;
    return *this;
}

LogLine& LogLine::operator<<(std::string_view text)
{
    m_msg.message += text;
    return *this;
}

LogLine& LogLine::operator<<(const char* text)
{
    if (text) {
        m_msg.message += text;
    }
    return *this;
}

LogLine& LogLine::operator<<(char c)
{
    m_msg.message += c;
    return *this;
}

LogLine& LogLine::operator<<(bool value)
{
    m_msg.message += value ? '1' : '0';
    return *this;
}

LogLine& LogLine::operator<<(short value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(unsigned short value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(int value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(unsigned int value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(long value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(unsigned long value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(long long value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(unsigned long long value)
{
    appendInteger(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(float value)
{
    appendFloating(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(double value)
{
    appendFloating(m_msg.message, value);
    return *this;
}

LogLine& LogLine::operator<<(const QString& text)
{
    QString quoted;
    QDebug(&quoted) << text;
    m_msg.message += quoted.toStdString();
    return *this;
}

LogLine& LogLine::printf(const char* format, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (written > 0) {
        m_msg.message += buf;
    }
    return *this;
}
} // namespace brio::logger

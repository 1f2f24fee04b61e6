#pragma once

#include <sstream>
#include <string_view>

#include "brio/logger/logtypes.h"

class QString;

namespace brio::logger {
// One logging statement: collects the text and hands the message to the logger when destroyed.
// Text, numbers and characters are appended directly; other types go through a standard stream,
// so any type with an ostream operator<< can be logged.
class LogLine
{
public:
    LogLine(Type type, std::string_view tag, LogColor color);
    ~LogLine();

    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template<typename T>
    LogLine& operator<<(const T& value)
    {
        std::ostringstream stream;
        stream << value;
        m_msg.message += std::move(stream).str();
        return *this;
    }

    LogLine& operator<<(const std::string& text);
    LogLine& operator<<(std::string_view text);
    LogLine& operator<<(const char* text);
    LogLine& operator<<(char c);
    LogLine& operator<<(bool value);
    LogLine& operator<<(short value);
    LogLine& operator<<(unsigned short value);
    LogLine& operator<<(int value);
    LogLine& operator<<(unsigned int value);
    LogLine& operator<<(long value);
    LogLine& operator<<(unsigned long value);
    LogLine& operator<<(long long value);
    LogLine& operator<<(unsigned long long value);
    LogLine& operator<<(float value);
    LogLine& operator<<(double value);

    // Written as Qt's debug stream writes it: quoted, escaped, followed by one space.
    LogLine& operator<<(const QString& text);

    // C printf rules; the formatted text is cut to 2047 bytes.
    LogLine& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    LogMsg m_msg;
};
} // namespace brio::logger

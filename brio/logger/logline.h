#pragma once

#include <sstream>
#include <string_view>

#include "brio/logger/logtypes.h"

class QString;

namespace brio::logger {
// One logging statement: collects the text and hands the message to the logger when destroyed.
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
        m_stream << value;
        return *this;
    }

    // Written as Qt's debug stream writes it: quoted, escaped, followed by one space.
    LogLine& operator<<(const QString& text);

    // C printf rules; the formatted text is cut to 2047 bytes.
    LogLine& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::ostringstream& stream() { return m_stream; }

private:
    LogMsg m_msg;
    std::ostringstream m_stream;
};
} // namespace brio::logger

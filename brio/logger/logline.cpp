#include "brio/logger/logline.h"

#include <cstdarg>
#include <cstdio>

#include <QDebug>
#include <QString>

#include "brio/logger/logger.h"

namespace brio::logger {
LogLine::LogLine(Type type, std::string_view tag, LogColor color)
    : m_msg(type, tag, color)
{ }

LogLine::~LogLine()
{
    m_msg.message = std::move(m_stream).str();
    loggerInstance()->write(m_msg);
}

LogLine& LogLine::operator<<(const QString& text)
{
    QString quoted;
    QDebug(&quoted) << text;
    m_stream << quoted.toStdString();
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
        m_stream << buf;
    }
    return *this;
}
} // namespace brio::logger

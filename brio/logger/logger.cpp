#include "brio/logger/logger.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <QString>

namespace brio::logger {
DateTime DateTime::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
    const time_t secs = static_cast<time_t>(ns / 1000000000);

    // The calendar fields change once a second: convert only when the second moves on.
    thread_local time_t cachedSecs = -1;
    thread_local std::tm cachedTm {};
    thread_local bool cachedOk = false;
    if (secs != cachedSecs) {
        cachedOk = localtime_r(&secs, &cachedTm) != nullptr;
        cachedSecs = secs;
    }

    DateTime dt;
    if (!cachedOk) {
        return dt;
    }
    dt.date.year = cachedTm.tm_year + 1900;
    dt.date.month = cachedTm.tm_mon + 1;
    dt.date.day = cachedTm.tm_mday;
    dt.time.hour = cachedTm.tm_hour;
    dt.time.min = cachedTm.tm_min;
    dt.time.sec = cachedTm.tm_sec;
    dt.time.msec = static_cast<int32_t>((ns / 1000000) % 1000);
    return dt;
}

Logger::Logger() = default;

Logger::~Logger()
{
    setCatchQtMessages(false);
    // Statements run from later static destructors must find nothing to build or write to.
    m_level.store(Off);
    clearDests();
}

void Logger::setupDefault()
{
    clearDests();
    addDest(new ConsoleLogDest(LogLayout(DefaultConsoleLayout)));
    setLevel(Normal);
    setTypes({ TypeError, TypeWarn, TypeInfo, TypeDebug });
    setCatchQtMessages(true);
}

void Logger::setLevel(Level level)
{
    m_level.store(level, std::memory_order_relaxed);
}

void Logger::setTypes(const std::vector<Type>& types)
{
    std::lock_guard lock(m_mutex);
    m_types = types;
}

std::vector<Type> Logger::types() const
{
    std::lock_guard lock(m_mutex);
    return m_types;
}

void Logger::setType(Type type, bool enable)
{
    std::lock_guard lock(m_mutex);
    if (enable) {
        if (std::find(m_types.begin(), m_types.end(), type) == m_types.end()) {
            m_types.push_back(type);
        }
    } else {
        m_types.erase(std::remove(m_types.begin(), m_types.end(), type), m_types.end());
    }
}

void Logger::addDest(LogDest* dest)
{
    std::lock_guard lock(m_mutex);
    m_dests.push_back(dest);
}

void Logger::removeDest(LogDest* dest)
{
    std::lock_guard lock(m_mutex);
    m_dests.erase(std::remove(m_dests.begin(), m_dests.end(), dest), m_dests.end());
}

void Logger::clearDests()
{
    std::vector<LogDest*> dests;
    {
        std::lock_guard lock(m_mutex);
        dests.swap(m_dests);
    }
    for (LogDest* d : dests) {
        delete d;
    }
}

std::vector<LogDest*> Logger::dests() const
{
    std::lock_guard lock(m_mutex);
    return m_dests;
}

bool Logger::isAccepted(const LogMsg& msg) const
{
    const Level lvl = level();
    if (lvl == Normal || lvl == Full) {
        return true;
    }
    return std::find(m_types.begin(), m_types.end(), msg.type) != m_types.end();
}

void Logger::write(const LogMsg& msg)
{
    std::lock_guard lock(m_mutex);
    if (!isAccepted(msg)) {
        return;
    }
    // By index: a destination may remove itself (or another) from inside its write.
    for (size_t i = 0; i < m_dests.size(); ++i) {
        m_dests[i]->write(msg);
    }
}

void Logger::setCatchQtMessages(bool catchMessages)
{
    qInstallMessageHandler(catchMessages ? &Logger::qtMessageHandler : nullptr);
}

void Logger::qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Logger* logger = loggerInstance();

    Type msgType = TypeInfo;
    LogColor color = LogColor::Green;
    switch (type) {
    case QtDebugMsg:
        if (logger->level() <= Normal) {
            return;
        }
        msgType = TypeDebug;
        color = LogColor::None;
        break;
    case QtWarningMsg:
        msgType = TypeWarn;
        color = LogColor::Yellow;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        msgType = TypeError;
        color = LogColor::Red;
        break;
    case QtInfoMsg:
    default:
        break;
    }

    const std::string_view tag = context.function ? funcInfo(context.function) : std::string_view("Qt");
    LogMsg msg(msgType, tag, color);
    msg.message = text.toStdString();
    logger->write(msg);
}

Logger* loggerInstance()
{
    static Logger* logger = [] {
        static Logger instance;
        instance.setupDefault();
        return &instance;
    }();
    return logger;
}
} // namespace brio::logger

#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <QtCore/qlogging.h>

#include "brio/logger/logdest.h"
#include "brio/logger/logtypes.h"

class QString;

namespace brio::logger {
// The process-wide logger: filters each message and hands it to every destination in turn.
class Logger
{
public:
    Logger();
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    static inline const std::string DefaultConsoleLayout
        = "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}";
    static inline const std::string DefaultFileLayout
        = "${datetime} | ${type|5} | ${thread|15} | ${tag|15} | ${message}";

    void setupDefault();

    void setLevel(Level level);
    Level level() const { return static_cast<Level>(m_level.load(std::memory_order_relaxed)); }

    // Type views must point to text that outlives the logger (the four Type* constants do).
    void setTypes(const std::vector<Type>& types);
    std::vector<Type> types() const;
    void setType(Type type, bool enable);

    // The logger owns added destinations; removeDest hands ownership back without deleting.
    void addDest(LogDest* dest);
    void removeDest(LogDest* dest);
    void clearDests();
    std::vector<LogDest*> dests() const;

    void write(const LogMsg& msg);

    void setCatchQtMessages(bool catchMessages);
    static void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

private:
    bool isAccepted(const LogMsg& msg) const;

    std::atomic<int> m_level = Normal;
    std::vector<LogDest*> m_dests;
    std::vector<Type> m_types;
    // Recursive: a destination that itself triggers a Qt message must not hang its own thread.
    mutable std::recursive_mutex m_mutex;
};

Logger* loggerInstance();
} // namespace brio::logger

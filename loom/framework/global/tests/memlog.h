#pragma once

#include <string>

#include "brio/logger/logdest.h"
#include "brio/logger/logger.h"

// Sends the process-wide logger's lines to memory ("TYPE|tag|message") for the life of the object,
// at the given level; the default set-up comes back afterwards.
class MemLog
{
public:
    explicit MemLog(brio::logger::Level level = brio::logger::Normal)
    {
        brio::logger::Logger* logger = brio::logger::loggerInstance();
        logger->clearDests();
        logger->setLevel(level);
        m_dest = new brio::logger::MemLogDest(brio::logger::LogLayout("${type}|${tag}|${message}"));
        logger->addDest(m_dest);
    }

    ~MemLog() { brio::logger::loggerInstance()->setupDefault(); }

    MemLog(const MemLog&) = delete;
    MemLog& operator=(const MemLog&) = delete;

    std::string text() const { return m_dest->content(); }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};

#pragma once

#include <string>

#include "brio/logger/logger.h"

// Routes the process-wide logger into memory for one test ("TYPE|tag|message" lines) and restores the
// defaults afterwards.
class LogCapture
{
public:
    LogCapture()
    {
        brio::logger::Logger* logger = brio::logger::loggerInstance();
        logger->clearDests();
        m_dest = new brio::logger::MemLogDest(brio::logger::LogLayout("${type}|${tag}|${message}"));
        logger->addDest(m_dest);
    }

    ~LogCapture() { brio::logger::loggerInstance()->setupDefault(); }

    std::string content() const { return m_dest->content(); }

    size_t lineCount() const
    {
        const std::string text = content();
        size_t count = 0;
        for (const char c : text) {
            count += c == '\n' ? 1 : 0;
        }
        return count;
    }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};

#pragma once

#include "brio/logger/logger.h"

// Routes the process-wide logger into memory for one test and restores the defaults afterwards.
class LogCapture
{
public:
    explicit LogCapture(const std::string& format = "${type}|${tag}|${message}")
    {
        brio::logger::Logger* logger = brio::logger::loggerInstance();
        logger->clearDests();
        m_dest = new brio::logger::MemLogDest(brio::logger::LogLayout(format));
        logger->addDest(m_dest);
    }

    ~LogCapture() { brio::logger::loggerInstance()->setupDefault(); }

    std::string content() const { return m_dest->content(); }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};

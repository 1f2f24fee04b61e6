#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "brio/logger/loglayout.h"
#include "brio/logger/logtypes.h"

namespace brio::logger {
class LogDest
{
public:
    explicit LogDest(const LogLayout& layout);
    virtual ~LogDest() = default;

    virtual std::string name() const = 0;
    virtual void write(const LogMsg& msg) = 0;

    LogLayout layout() const;

protected:
    LogLayout m_layout;
};

class ConsoleLogDest : public LogDest
{
public:
    explicit ConsoleLogDest(const LogLayout& layout);

    std::string name() const override;
    void write(const LogMsg& msg) override;
};

class FileLogDest : public LogDest
{
public:
    FileLogDest(const std::string& path, const LogLayout& layout);

    std::string name() const override;
    void write(const LogMsg& msg) override;

    const std::string& path() const;

private:
    std::string m_path;
    std::ofstream m_file;
};

// Keeps every line in memory without limit; meant for tests and short-lived captures.
class MemLogDest : public LogDest
{
public:
    explicit MemLogDest(const LogLayout& layout);

    std::string name() const override;
    void write(const LogMsg& msg) override;

    std::string content() const;

private:
    std::ostringstream m_stream;
};
} // namespace brio::logger

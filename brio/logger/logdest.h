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

private:
    // Reused from line to line; the logger's lock serialises writes.
    std::string m_text;
};

// Appends to its file; every line reaches the system in one write of its own before write() returns, so the file
// holds every line up to a crash of the process.
class FileLogDest : public LogDest
{
public:
    FileLogDest(const std::string& path, const LogLayout& layout);
    ~FileLogDest() override;

    FileLogDest(const FileLogDest&) = delete;
    FileLogDest& operator=(const FileLogDest&) = delete;

    std::string name() const override;
    void write(const LogMsg& msg) override;

    const std::string& path() const;

private:
    std::string m_path;
    // The file's descriptor, -1 when it could not be opened. Not a buffered stream: each line is flushed at once
    // anyway, and the stream's layers cost more than the line's formatting.
    int m_fd = -1;
    // Reused from line to line; the logger's lock serialises writes.
    std::string m_line;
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

#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "framework/global/io/buffer.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/types/bytearray.h"

namespace loom::serialization::test {
// A fresh folder under the system's temporary folder, removed with its content afterwards.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "loom-serial-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& str() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline ByteArray bytes(const std::string& text)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline std::string text(const ByteArray& data)
{
    return std::string(data.constChar(), data.size());
}

// A memory buffer that counts the writes that reach it.
class CountingBuffer : public io::Buffer
{
public:
    using io::Buffer::Buffer;
    int writes = 0;

protected:
    size_t writeData(const uint8_t* data, size_t len) override
    {
        ++writes;
        return io::Buffer::writeData(data, len);
    }
};

// The real file system service, registered once for the devices that look it up.
inline void registerFileSystem()
{
    auto* ioc = brio::modularity::globalIoc();
    if (!ioc->resolve<io::IFileSystem>("test")) {
        ioc->registerService<io::IFileSystem>("test", std::make_shared<io::FileSystem>());
    }
}

// Routes the logger into memory ("TYPE|message" lines) for one test and restores its defaults afterwards.
class LogCapture
{
public:
    LogCapture()
    {
        brio::logger::Logger* logger = brio::logger::loggerInstance();
        logger->clearDests();
        m_dest = new brio::logger::MemLogDest(brio::logger::LogLayout("${type}|${message}"));
        logger->addDest(m_dest);
    }
    ~LogCapture() { brio::logger::loggerInstance()->setupDefault(); }

    std::string content() const { return m_dest->content(); }
    bool contains(const std::string& part) const { return content().find(part) != std::string::npos; }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};
} // namespace loom::serialization::test

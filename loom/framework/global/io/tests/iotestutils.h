#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "framework/global/io/internal/filesystem.h"
#include "framework/global/types/bytearray.h"

namespace loom::io::test {
// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "loom-io-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = pattern;
    }

    ~TempDir()
    {
        // Folders a test made read-only must be writable again to be emptied.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                ::chmod(it->path().c_str(), 0777);
            }
        }
        ::chmod(m_path.c_str(), 0777);
        std::filesystem::remove_all(m_path, ec);
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& str() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

inline std::string readText(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return "<missing>";
    }
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        text.append(buf, n);
    }
    std::fclose(f);
    return text;
}

inline ByteArray bytes(const std::string& text)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline std::string text(const ByteArray& data)
{
    return std::string(data.constChar(), data.size());
}

// Runs body in a forked child and returns its exit code (128 + signal when it was killed). The body
// returns 0 for success; anything else names the check that failed.
inline int runInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

constexpr uid_t NOBODY = 65534;

// Root passes every permission check, so permission failures are tried as the unprivileged user.
inline bool dropPrivileges()
{
    return ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0;
}

// Files larger than limit cannot be written; the write fails with EFBIG instead of killing the process.
inline void limitFileSize(rlim_t limit, bool killOnExcess = false)
{
    ::signal(SIGXFSZ, killOnExcess ? SIG_DFL : SIG_IGN);
    rlimit rl { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &rl);
}

// Registers the real file system service once for the shortcuts and devices that look it up.
inline std::shared_ptr<IFileSystem> registeredFileSystem()
{
    auto* ioc = brio::modularity::globalIoc();
    std::shared_ptr<IFileSystem> fs = ioc->resolve<IFileSystem>("test");
    if (!fs) {
        ioc->registerService<IFileSystem>("test", std::make_shared<FileSystem>());
        fs = ioc->resolve<IFileSystem>("test");
    }
    return fs;
}

// Routes the logger into memory for one test and restores its defaults afterwards.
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
    bool contains(const std::string& part) const { return content().find(part) != std::string::npos; }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};
} // namespace loom::io::test

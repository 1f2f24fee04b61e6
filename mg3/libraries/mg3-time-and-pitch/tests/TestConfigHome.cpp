// Points the per-user configuration folder at a fresh temporary folder before any test runs, so the
// tuning files and the formant log never touch the real one.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct ConfigHome
{
    ConfigHome()
    {
        char pattern[] = "/tmp/mg3-time-and-pitch-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path = made;
            setenv("XDG_CONFIG_HOME", made, 1);
        }
    }
    ~ConfigHome()
    {
        std::error_code ignored;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::string path;
};

ConfigHome configHome;
} // namespace

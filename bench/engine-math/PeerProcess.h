// Support for measuring a command-line peer beside our code: a scratch folder, a float WAV file
// of generated audio, and the wall-clock time of one run of the peer program.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace peer {

//! A fresh folder under the temporary folder, removed with its files at destruction
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mg-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            throw std::runtime_error("mkdtemp failed");
        mPath = buffer.data();
    }
    ~ScratchFolder()
    {
        for (const auto& file : mFiles)
            std::remove(file.c_str());
        rmdir(mPath.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    //! A path inside the folder, removed with it
    std::string File(const std::string& name)
    {
        mFiles.push_back(mPath + "/" + name);
        return mFiles.back();
    }

private:
    std::string mPath;
    std::vector<std::string> mFiles;
};

//! Writes interleaved 32-bit float samples as a WAV file
inline void WriteFloatWav(const std::string& path, const std::vector<float>& samples, unsigned channels, unsigned rate)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    auto put32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    put32(4 + 8 + 16 + 8 + 4 + 8 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(3); // IEEE float
    put16(static_cast<std::uint16_t>(channels));
    put32(rate);
    put32(rate * channels * 4);
    put16(static_cast<std::uint16_t>(channels * 4));
    put16(32);
    std::fwrite("fact", 1, 4, f);
    put32(4);
    put32(static_cast<std::uint32_t>(samples.size() / channels));
    std::fwrite("data", 1, 4, f);
    put32(dataBytes);
    std::fwrite(samples.data(), sizeof(float), samples.size(), f);
    std::fclose(f);
}

//! Runs a program with arguments (no shell), output discarded; returns the wall-clock seconds
inline double TimedRun(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
    return std::chrono::duration<double>(stop - start).count();
}

//! Repeatable programme-like stereo material: tones with a slow level change and some noise
inline std::vector<float> GeneratedStereo(double seconds, unsigned rate)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * 2);
    std::uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double level = 0.25 + 0.2 * std::sin(2 * M_PI * t / 37.0);
        for (unsigned c = 0; c < 2; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double n = (static_cast<double>(noise >> 8) * 0x1p-24 - 0.5) * 0.05;
            samples[2 * i + c] = static_cast<float>(
                level * (std::sin(2 * M_PI * (220.0 + 110 * c) * t) + 0.5 * std::sin(2 * M_PI * 3520.0 * t)) + n);
        }
    }
    return samples;
}

} // namespace peer

#include "brio/async/channel.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>
#include <iostream>

namespace brio::async::detail {
namespace {
const std::string& nameOrDefault(const std::string& name)
{
    static const std::string noName = "no name";
    return name.empty() ? noName : name;
}
} // namespace

std::string threadIdText(const std::thread::id& id)
{
    std::ostringstream out;
    out << id;
    return out.str();
}

void reportThreadPoolExhausted(const std::string& channelName, const std::thread::id& wanted, const std::string& state)
{
    std::cout << "[async::channel] [error] thread data pool exhausted!!" << std::endl;
    std::cout << "channel: " << nameOrDefault(channelName) << std::endl;
    std::cout << "required thread: " << threadIdText(wanted) << std::endl;
    std::cout << "current state:" << std::endl;
    std::cout << state << std::flush;
}

void reportPendingLeft(const std::string& channelName)
{
    std::cout << "[async::channel] [warning] not all pending messages were sent, channel: "
              << nameOrDefault(channelName) << std::endl;
}

bool waitShortly(const std::function<bool()>& done)
{
    const auto yieldUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    do {
        if (done()) {
            return true;
        }
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < yieldUntil);
    for (long us = 100; us <= 1600; us *= 2) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    return done();
}

void sleepPendingInterval()
{
    if (AsyncConfig::pendingWaitIntervalMs <= 0) {
        return;
    }
    timespec rest { static_cast<time_t>(AsyncConfig::pendingWaitIntervalMs / 1000),
        static_cast<long>((AsyncConfig::pendingWaitIntervalMs % 1000) * 1000000) };
    while (nanosleep(&rest, &rest) == -1 && errno == EINTR) { }
}
} // namespace brio::async::detail

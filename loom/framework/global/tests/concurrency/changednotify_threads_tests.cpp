#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"
#include "brio/async/threadqueuepool.h"

#include "framework/global/async/changednotify.h"

using loom::async::ChangedNotify;
using namespace std::chrono_literals;

namespace {
struct Item
{
    int key = 0;
    std::string text;
};

// A list holder living on its own thread: subscribes there and receives when that thread drains.
class ThreadHolder : public brio::async::Asyncable
{
public:
    explicit ThreadHolder(ChangedNotify<Item> notify)
        : m_notify(std::move(notify))
        , m_thread([this] { loop(); })
    {
        while (!m_subscribed) {
            std::this_thread::sleep_for(1ms);
        }
    }

    ~ThreadHolder()
    {
        m_stop = true;
        m_thread.join();
    }

    std::vector<std::string> waitForTexts(size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(m_mutex);
                if (m_texts.size() >= count) {
                    return m_texts;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

    bool allOnOwnThread() const { return m_wrongThread == 0; }

private:
    void loop()
    {
        m_ownId = std::this_thread::get_id();
        m_notify.itemAdded().onReceive(
            this, [this](const Item& item) { record("+" + item.text); }, true);
        m_notify.itemRemoved().onReceive(
            this, [this](const Item& item) { record("-" + item.text); }, true);
        m_notify.listChanged().onReceive(
            this, [this]() { record("*"); }, true);
        m_subscribed = true;
        while (!m_stop) {
            brio::async::threadQueuePool().drainCurrent();
            std::this_thread::sleep_for(1ms);
        }
        dropAllConnections();
    }

    void record(const std::string& text)
    {
        if (std::this_thread::get_id() != m_ownId) {
            ++m_wrongThread;
        }
        std::lock_guard lock(m_mutex);
        m_texts.push_back(text);
    }

    ChangedNotify<Item> m_notify;
    std::atomic<bool> m_subscribed = false;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_wrongThread = 0;
    std::thread::id m_ownId; // written and read on the holder's thread only
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
} // namespace

TEST(ChangedNotifyThreadsTest, HoldersOnOtherThreadsReceiveInSendOrder)
{
    ChangedNotify<Item> notify;
    ThreadHolder first(notify);
    ThreadHolder second(notify);

    for (int i = 0; i < 50; ++i) {
        notify.itemAdded().send({ i, std::to_string(i) });
    }
    notify.itemRemoved().send({ 0, "0" });
    notify.listChanged().send();

    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back("+" + std::to_string(i));
    }
    // Order holds per channel only; the last two come on channels of their own.
    for (ThreadHolder* holder : { &first, &second }) {
        std::vector<std::string> texts = holder->waitForTexts(52);
        ASSERT_EQ(texts.size(), 52u);
        std::vector<std::string> added(texts.begin(), texts.end());
        added.erase(
            std::remove_if(added.begin(), added.end(), [](const std::string& t) { return t[0] != '+'; }), added.end());
        EXPECT_EQ(added, expected);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "-0"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "*"), texts.end());
        EXPECT_TRUE(holder->allOnOwnThread());
    }
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "framework/global/async/changednotify.h"

using loom::async::ChangedNotify;

namespace {
struct Item
{
    int key = 0;
    std::string text;
};

struct ItemList
{
    std::vector<Item> items;
    std::shared_ptr<ChangedNotify<Item>> notify;
};

// An owner of one list that hands out copies with the shared notifier, made on first request.
class Owner
{
public:
    ItemList list()
    {
        if (!m_notify) {
            m_notify = std::make_shared<ChangedNotify<Item>>();
        }
        return { m_items, m_notify };
    }

    void add(const Item& item)
    {
        m_items.push_back(item);
        list().notify->itemAdded().send(item);
    }

private:
    std::vector<Item> m_items;
    std::shared_ptr<ChangedNotify<Item>> m_notify;
};

// A holder that keeps its copy current, as the list models do.
class Holder : public brio::async::Asyncable
{
public:
    void load(const ItemList& list)
    {
        m_copy = list.items;
        m_notify = list.notify;
        m_notify->listChanged().onReceive(
            this, [this]() { ++rebuilds; }, true);
        m_notify->itemChanged().onReceive(
            this,
            [this](const Item& item) {
                if (Item* found = find(item.key)) {
                    *found = item;
                }
            },
            true);
        m_notify->itemAdded().onReceive(
            this, [this](const Item& item) { m_copy.push_back(item); }, true);
        m_notify->itemRemoved().onReceive(
            this,
            [this](const Item& item) {
                m_copy.erase(
                    std::remove_if(m_copy.begin(), m_copy.end(), [&](const Item& i) { return i.key == item.key; }),
                    m_copy.end());
            },
            true);
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Item& i : m_copy) {
            out.push_back(i.text);
        }
        return out;
    }

    int rebuilds = 0;

private:
    Item* find(int key)
    {
        auto it = std::find_if(m_copy.begin(), m_copy.end(), [&](const Item& i) { return i.key == key; });
        return it == m_copy.end() ? nullptr : &*it;
    }

    std::vector<Item> m_copy;
    std::shared_ptr<ChangedNotify<Item>> m_notify;
};
} // namespace

TEST(ChangedNotifyTest, CopiesOfTheListShareOneNotifier)
{
    Owner owner;
    Holder early;
    early.load(owner.list());
    owner.add({ 1, "a" });
    const ItemList later = owner.list();
    Holder late;
    late.load(later);
    owner.add({ 2, "b" });

    EXPECT_EQ(early.texts(), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(late.texts(), (std::vector<std::string> { "a", "b" }));

    // A handle copied by value reaches the same channels.
    ChangedNotify<Item> copy = *later.notify;
    copy.listChanged().send();
    EXPECT_EQ(early.rebuilds, 1);
    EXPECT_EQ(late.rebuilds, 1);
}

TEST(ChangedNotifyTest, ResubscribingReplacesTheHandler)
{
    Owner owner;
    Holder holder;
    holder.load(owner.list());
    holder.load(owner.list()); // a reload subscribes again
    owner.add({ 1, "a" });
    EXPECT_EQ(holder.texts(), (std::vector<std::string> { "a" }));

    owner.list().notify->listChanged().send();
    EXPECT_EQ(holder.rebuilds, 1);
}

TEST(ChangedNotifyTest, ItemChangesFollowTheKey)
{
    Owner owner;
    owner.add({ 1, "a" });
    owner.add({ 2, "b" });
    Holder holder;
    const ItemList list = owner.list();
    holder.load(list);

    list.notify->itemChanged().send({ 2, "B" });
    list.notify->itemChanged().send({ 7, "unknown" });
    EXPECT_EQ(holder.texts(), (std::vector<std::string> { "a", "B" }));

    list.notify->itemRemoved().send({ 7, "" });
    list.notify->itemRemoved().send({ 1, "" });
    EXPECT_EQ(holder.texts(), (std::vector<std::string> { "B" }));
}

TEST(ChangedNotifyTest, SilentWithoutReceivers)
{
    testing::internal::CaptureStdout();
    {
        ChangedNotify<Item> notify;
        notify.itemAdded().send({ 1, "a" });
        notify.itemPair().send({ 1, "a" }, { 2, "b" });
        notify.listChanged().send();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

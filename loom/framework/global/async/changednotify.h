#pragma once

#include <memory>

#include "brio/async/channel.h"

namespace loom::async {
// The channels that announce changes to a list of items: the list as a whole, or one item changed,
// added or removed. The list's owner sends; holders of copies subscribe and keep their copy current
// item by item. Copies share one set of channels, so a copy of the list handed out later still
// reaches the holders of earlier ones.
template<typename T>
class ChangedNotify
{
public:
    ChangedNotify()
        : m_data(std::make_shared<Data>())
    { }

    brio::async::Notification& listChanged() const { return m_data->listChanged; }
    brio::async::Channel<const T&>& itemChanged() const { return m_data->itemChanged; }
    brio::async::Channel<const T&>& itemAdded() const { return m_data->itemAdded; }
    brio::async::Channel<const T&>& itemRemoved() const { return m_data->itemRemoved; }
    brio::async::Channel<const T&, const T&>& itemPair() const { return m_data->itemPair; }

private:
    // Members are destroyed in reverse order: itemPair first, listChanged last.
    struct Data
    {
        brio::async::Notification listChanged;
        brio::async::Channel<const T&> itemChanged;
        brio::async::Channel<const T&> itemAdded;
        brio::async::Channel<const T&> itemRemoved;
        brio::async::Channel<const T&, const T&> itemPair;
    };

    std::shared_ptr<Data> m_data;
};

template<typename T>
using ChangedNotifyPtr = std::shared_ptr<ChangedNotify<T>>;
} // namespace loom::async

#pragma once

#include <functional>

#include "brio/modularity/inject.h"

#include "itickerprovider.h"

namespace loom {
// Holds one ticker of the process-wide provider and removes it when stopped or destroyed.
class Ticker
{
public:
    enum class Mode {
        Single = 0,
        Repeat = 1,
    };

    Ticker() = default;
    ~Ticker();

    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // A ticker already held is removed first, so that it can never outlive this object.
    void start(uint32_t interval, const std::function<void()>& callback, Mode mode = Mode::Repeat);
    void stop();

    TickerId id() const { return m_id; }

private:
    brio::modularity::GlobalInject<ITickerProvider> m_provider;
    TickerId m_id = 0;
};
} // namespace loom

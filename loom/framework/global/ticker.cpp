#include "ticker.h"

using namespace loom;

Ticker::~Ticker()
{
    stop();
}

void Ticker::start(uint32_t interval, const std::function<void()>& callback, Mode mode)
{
    stop();

    const std::shared_ptr<ITickerProvider>& provider = m_provider.get();
    if (!provider) {
        return;
    }

    TickerEntry entry;
    entry.interval = interval;
    entry.repeat = mode == Mode::Repeat;
    entry.callback = callback;
    m_id = provider->addTicker(entry);
}

void Ticker::stop()
{
    if (m_id == 0) {
        return;
    }
    if (const std::shared_ptr<ITickerProvider>& provider = m_provider.get()) {
        provider->removeTicker(m_id);
    }
    m_id = 0;
}

#include "tickerprovider.h"

#include <QTimer>

using namespace loom;

namespace {
constexpr int TICK_INTERVAL_MS = 16;

// Shared by every provider; the providers live on the main thread.
TickerId s_lastTickerId = 0;
} // namespace

TickerProvider::TickerProvider() = default;

TickerProvider::~TickerProvider()
{
    stop();
}

void TickerProvider::start()
{
    m_tickCount = 0;
    m_timer = std::make_shared<QTimer>();
    m_timer->setInterval(TICK_INTERVAL_MS);
    m_timer->setSingleShot(true);
    QObject::connect(
        m_timer.get(), &QTimer::timeout, m_timer.get(), [this]() { tick(); }, Qt::DirectConnection);
    m_timer->start();
}

void TickerProvider::stop()
{
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
}

void TickerProvider::ensureRunning()
{
    if (!m_timer) {
        start();
    } else if (!m_timer->isActive()) {
        m_timer->start();
    }
}

bool TickerProvider::isRunning() const
{
    return m_timer && m_timer->isActive();
}

TickerId TickerProvider::addTicker(const TickerEntry& entry)
{
    const TickerId id = ++s_lastTickerId;
    m_pendingTickers.emplace(id, entry);
    return id;
}

void TickerProvider::removeTicker(TickerId id)
{
    m_removalQueue.push_back(id);
}

void TickerProvider::applyRemovals()
{
    for (TickerId id : m_removalQueue) {
        m_activeTickers.erase(id);
    }
    m_removalQueue.clear();
}

void TickerProvider::tick()
{
    // Callbacks may add and remove tickers: additions wait for the next tick and removals for the end of
    // this one, so the map is never changed while it is walked.
    m_activeTickers.merge(m_pendingTickers);
    m_pendingTickers.clear();
    applyRemovals();

    // A callback may stop the provider (and so drop the timer); keep the timer alive through the tick.
    const std::shared_ptr<QTimer> timer = m_timer;

    for (const auto& [id, entry] : m_activeTickers) {
        if (entry.interval != 0 && m_tickCount % entry.interval != 0) {
            continue;
        }
        if (entry.callback) {
            entry.callback();
        }
        if (!entry.repeat) {
            m_removalQueue.push_back(id);
        }
    }

    applyRemovals();
    ++m_tickCount;

    if (m_timer && m_timer == timer) {
        m_timer->start();
    }
}

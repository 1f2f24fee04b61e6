#pragma once

#include <map>
#include <memory>
#include <vector>

#include "itickerprovider.h"

class QTimer;

namespace loom {
class TickerProvider : public ITickerProvider
{
public:
    TickerProvider();
    ~TickerProvider() override;

    void start() override;
    void stop() override;
    void ensureRunning() override;

    TickerId addTicker(const TickerEntry& entry) override;
    void removeTicker(TickerId id) override;

    uint32_t tickCount() const { return m_tickCount; }
    bool isRunning() const;

private:
    void tick();
    void applyRemovals();

    uint32_t m_tickCount = 0;
    std::shared_ptr<QTimer> m_timer;
    std::map<TickerId, TickerEntry> m_activeTickers;
    std::vector<TickerId> m_removalQueue;
    std::map<TickerId, TickerEntry> m_pendingTickers;
};
} // namespace loom

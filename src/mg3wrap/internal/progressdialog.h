#pragma once

#include <cstdint>
#include <string>

#include "BasicUI.h"

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/global/progress.h"
#include "framework/interactive/iinteractive.h"

namespace mg::mg3 {
// The engine's progress dialog over the framework's progress page in one window. The first report
// opens the page; reports are folded into at most 200 steps. Reports let Qt process pending events
// at most every 0.1 s, so the page repaints and its Cancel works while the engine computes on the
// main thread: UI code runs re-entrantly then. Main thread. Without a window nothing is shown and
// every report goes on.
class ProgressDialog final : public BasicUI::ProgressDialog,
                             public brio::async::Asyncable,
                             public brio::modularity::Contextable
{
public:
    ProgressDialog(const brio::modularity::ContextPtr& ctx, const std::string& title);
    ProgressDialog(const brio::modularity::ContextPtr& ctx, const TranslatableString& title);
    ~ProgressDialog() override;

    BasicUI::ProgressOutcome Report(
        uint64_t numerator, uint64_t denominator, const TranslatableString& message = {}) override;
    bool WasCancelled() override;
    void SetMessage(const TranslatableString& message) override;
    // Shown only when set before the first report.
    void SetTitle(const TranslatableString& title) override;
    void Restart() override;

    // For watching the dialog's task.
    const loom::Progress& progress() const { return m_progress; }

private:
    static constexpr int64_t MAX_STEPS = 200;

    void start();

    brio::modularity::ContextInject<loom::IInteractive> m_interactive { this };
    loom::Progress m_progress;
    std::string m_title;
    std::string m_message;
    bool m_cancelled = false;
    bool m_subscribed = false;
    bool m_inReport = false;
    int64_t m_lastDone = -1;
    int64_t m_lastTotal = -1;
    int64_t m_lastEventProcessingNs = 0;
};
} // namespace mg::mg3

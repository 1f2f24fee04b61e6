#include "mg3wrap/internal/progressdialog.h"

#include <chrono>

#include <QCoreApplication>

#include "TranslatableString.h"

#include "mg3wrap/mg3convert.h"

using namespace mg::mg3;

namespace {
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

ProgressDialog::ProgressDialog(const brio::modularity::ContextPtr& ctx, const std::string& title)
    : brio::modularity::Contextable(ctx)
    , m_title(title)
{ }

ProgressDialog::ProgressDialog(const brio::modularity::ContextPtr& ctx, const TranslatableString& title)
    : ProgressDialog(ctx, translated(title))
{ }

ProgressDialog::~ProgressDialog()
{
    m_progress.finish(loom::RetVal<loom::Val>::make_ok(loom::Val()));
}

BasicUI::ProgressOutcome ProgressDialog::Report(uint64_t numerator, uint64_t denominator, const TranslatableString& message)
{
    if (m_cancelled) {
        return BasicUI::ProgressOutcome::Cancelled;
    }
    // A report from inside the event processing of another (a timer, a second poll) only counts.
    const bool nested = m_inReport;
    m_inReport = true;

    start();
    if (!message.message().isEmpty()) {
        m_message = translated(message);
    }

    int64_t done = static_cast<int64_t>(std::min<uint64_t>(numerator, INT64_MAX));
    int64_t total = static_cast<int64_t>(std::min<uint64_t>(denominator, INT64_MAX));
    if (total > MAX_STEPS) {
        done = static_cast<int64_t>(static_cast<double>(MAX_STEPS) / static_cast<double>(total) * static_cast<double>(done));
        total = MAX_STEPS;
    }
    if (done != m_lastDone || total != m_lastTotal) {
        m_lastDone = done;
        m_lastTotal = total;
        m_progress.progress(done, total, m_message);
    }

    if (!nested) {
        const int64_t now = nowNs();
        if (now - m_lastEventProcessingNs > 99'999'999) {
            m_lastEventProcessingNs = now;
            QCoreApplication::processEvents();
        }
        m_inReport = false;
    }
    return m_cancelled ? BasicUI::ProgressOutcome::Cancelled : BasicUI::ProgressOutcome::Success;
}

bool ProgressDialog::WasCancelled()
{
    return m_cancelled;
}

void ProgressDialog::SetMessage(const TranslatableString& message)
{
    m_message = translated(message);
}

void ProgressDialog::SetTitle(const TranslatableString& title)
{
    m_title = translated(title);
}

void ProgressDialog::Restart()
{
    m_cancelled = false;
    m_subscribed = false;
    m_lastEventProcessingNs = 0;
}

void ProgressDialog::start()
{
    if (m_progress.isStarted()) {
        return;
    }
    if (const auto& interactive = m_interactive()) {
        interactive->showProgress(m_title, m_progress);
    }
    if (!m_subscribed) {
        m_progress.canceled().subscribe(
            this,
            [this]() {
                m_cancelled = true;
                // The task ends here; finishing closes the page.
                m_progress.finish(loom::RetVal<loom::Val>::make_ret(loom::Ret(loom::Ret::Code::Cancel)));
            },
            true);
        m_subscribed = true;
    }
    m_lastDone = -1;
    m_lastTotal = -1;
    m_progress.start();
}

#include "progress.h"

namespace loom {
struct Progress::State
{
    bool started = false;
    bool canceled = false;
    bool finished = false;
    int64_t current = 0;
    int64_t total = 0;
    std::string message;
    brio::async::Notification startedCh;
    brio::async::Channel<int64_t, int64_t, std::string> progressCh;
    brio::async::Channel<RetVal<Val>> finishedCh;
    brio::async::Notification canceledCh;
};

Progress::Progress()
    : m_state(std::make_shared<State>())
{
    static const int registered = qRegisterMetaType<Progress>("loom::Progress");
    (void)registered;
}

void Progress::start()
{
    m_state->started = true;
    m_state->finished = false;
    m_state->canceled = false;
    m_state->startedCh.send();
}

void Progress::progress(int64_t current, int64_t total, const std::string& message)
{
    m_state->current = current;
    m_state->total = total;
    m_state->message = message;
    m_state->progressCh.send(current, total, message);
}

void Progress::finish(const RetVal<Val>& result)
{
    m_state->finished = true;
    m_state->started = false;
    m_state->finishedCh.send(result);
}

void Progress::cancel()
{
    if (m_state->canceled) {
        return;
    }
    m_state->canceled = true;
    m_state->canceledCh.send();
}

bool Progress::isStarted() const { return m_state->started; }
bool Progress::isCanceled() const { return m_state->canceled; }
bool Progress::isFinished() const { return m_state->finished; }
int64_t Progress::current() const { return m_state->current; }
int64_t Progress::total() const { return m_state->total; }
const std::string& Progress::message() const { return m_state->message; }

brio::async::Notification Progress::started() const { return m_state->startedCh; }
brio::async::Channel<int64_t, int64_t, std::string> Progress::progressChanged() const { return m_state->progressCh; }
brio::async::Channel<RetVal<Val>> Progress::finished() const { return m_state->finishedCh; }
brio::async::Notification Progress::canceled() const { return m_state->canceledCh; }
} // namespace loom

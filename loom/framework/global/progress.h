#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QMetaType>

#include "brio/async/channel.h"
#include "framework/global/types/ret.h"
#include "framework/global/types/val.h"

namespace loom {
// The progress of one long task. Copies share the task's state, so a copy carried in a QVariant (to a
// progress dialog, say) follows the same task and can cancel it. Main thread, like its receivers.
class Progress
{
public:
    Progress();

    void start();
    void progress(int64_t current, int64_t total, const std::string& message = std::string());
    void finish(const RetVal<Val>& result);
    // Asks the task to stop; the task finishes itself when it has.
    void cancel();

    bool isStarted() const;
    bool isCanceled() const;
    bool isFinished() const;
    int64_t current() const;
    int64_t total() const;
    const std::string& message() const;

    brio::async::Notification started() const;
    brio::async::Channel<int64_t, int64_t, std::string> progressChanged() const;
    brio::async::Channel<RetVal<Val>> finished() const;
    brio::async::Notification canceled() const;

    // Copies of one task compare equal.
    bool operator==(const Progress& other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};
} // namespace loom

Q_DECLARE_METATYPE(loom::Progress)

#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace marigold::concurrency {

//! An operation that can be stopped, such as an upload or a network request.
class ICancellable
{
public:
    virtual ~ICancellable();
    //! Called on whichever thread cancels the context, or registers with a cancelled one.
    virtual void Cancel() = 0;
};

//! Cancels a group of operations at once. Holds them weakly, so it never keeps a finished
//! operation alive. Any thread may register or cancel.
class CancellationContext final
{
    struct Tag
    {
    };

public:
    explicit CancellationContext(Tag);
    static std::shared_ptr<CancellationContext> Make();

    CancellationContext(const CancellationContext&) = delete;
    CancellationContext& operator=(const CancellationContext&) = delete;

    bool IsCancelled() const;
    //! Cancels every live registered operation, once; later calls do nothing.
    void CancelAll();
    //! On a cancelled context the operation is cancelled at once and not kept.
    void RegisterCancellable(std::weak_ptr<ICancellable> cancellable);

private:
    std::atomic<bool> mCancelled { false };
    std::mutex mMutex;
    std::vector<std::weak_ptr<ICancellable>> mCancellables;
};

using CancellationContextPtr = std::shared_ptr<CancellationContext>;

} // namespace marigold::concurrency

#include "CancellationContext.h"

#include <algorithm>

namespace marigold::concurrency {

ICancellable::~ICancellable() = default;

CancellationContext::CancellationContext(Tag)
{ }

std::shared_ptr<CancellationContext> CancellationContext::Make()
{
    return std::make_shared<CancellationContext>(Tag {});
}

bool CancellationContext::IsCancelled() const
{
    return mCancelled.load();
}

void CancellationContext::CancelAll()
{
    std::vector<std::weak_ptr<ICancellable>> taken;
    {
        // Set under the lock, so a registration either lands in the list taken here or sees
        // the flag and cancels itself.
        std::lock_guard lock(mMutex);
        if (mCancelled.exchange(true)) {
            return;
        }
        taken.swap(mCancellables);
    }
    // Outside the lock: a cancellable may register others from its Cancel.
    for (const auto& weak : taken) {
        if (auto cancellable = weak.lock()) {
            cancellable->Cancel();
        }
    }
}

void CancellationContext::RegisterCancellable(std::weak_ptr<ICancellable> cancellable)
{
    auto strong = cancellable.lock();
    if (!strong) {
        return;
    }
    {
        std::lock_guard lock(mMutex);
        if (!mCancelled.load()) {
            std::erase_if(mCancellables, [](const auto& weak) { return weak.expired(); });
            mCancellables.push_back(std::move(cancellable));
            return;
        }
    }
    strong->Cancel();
}

} // namespace marigold::concurrency

#include "UndoManager.h"

#include "BasicUI.h"
#include "MarigoldProject.h"
#include "TransactionScope.h"

#include <wx/debug.h>

namespace {

const AttachedProjectObjects::RegisteredFactory key { [](MarigoldProject& project) {
    return std::make_shared<UndoManager>(project);
} };

} // namespace

UndoManager& UndoManager::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<UndoManager>(key);
}

const UndoManager& UndoManager::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

UndoManager::UndoManager(MarigoldProject& project)
    : mProject { project }
{ }

UndoManager::~UndoManager()
{
    wxASSERT_MSG(mStack.empty(), "stack.empty()");
}

UndoManager::Extensions UndoManager::Capture()
{
    Extensions extensions;
    for (const auto& [type, factory] : UndoStateExtensionRegistry::GetFactories())
        if (factory)
            extensions.emplace(type, factory(mProject));
    return extensions;
}

void UndoManager::Push(
    const TranslatableString& longDescription, const TranslatableString& shortDescription, UndoPushFlags flags)
{
    if (HasFlag(flags, UndoPushFlags::Consolidate) && mMayConsolidate
        && mLastPushDescription.translation() == longDescription.translation()) {
        ModifyCurrent();
        // The merged state no longer matches the file
        if (mSaved == mCurrent)
            mSaved = -1;
        return;
    }

    mMayConsolidate = true;
    DiscardRedo();
    auto elem = std::make_unique<UndoStackElem>();
    elem->extensions = Capture();
    elem->description = longDescription;
    elem->shortDescription = shortDescription;
    mStack.push_back(std::move(elem));
    ++mCurrent;
    mLastPushDescription = longDescription;
    EnqueueMessage({ UndoRedoMessage::StatePushed });
}

void UndoManager::ModifyCurrent()
{
    if (mCurrent == -1)
        return;
    mStack[mCurrent]->extensions = Capture();
    EnqueueMessage({ UndoRedoMessage::StateModified });
}

void UndoManager::RefreshExtension(std::type_index type)
{
    if (mCurrent == -1)
        return;
    auto& extensions = mStack[mCurrent]->extensions;
    const auto entry = extensions.find(type);
    if (entry == extensions.end())
        return;
    const auto& factories = UndoStateExtensionRegistry::GetFactories();
    const auto factory = factories.find(type);
    if (factory != factories.end() && factory->second)
        entry->second = factory->second(mProject);
}

void UndoManager::MoveTo(int index, UndoRedoMessage::Type type, const Consumer& consumer)
{
    mCurrent = index;
    mLastPushDescription = {};
    mMayConsolidate = false;
    consumer(*mStack[mCurrent]);
    EnqueueMessage({ type });
}

void UndoManager::SetStateTo(size_t n, const Consumer& consumer)
{
    wxASSERT_MSG(n < mStack.size(), "n < stack.size()");
    if (n >= mStack.size())
        return;
    MoveTo(static_cast<int>(n), UndoRedoMessage::HistoryReset, consumer);
}

void UndoManager::Undo(const Consumer& consumer)
{
    wxASSERT_MSG(UndoAvailable(), "UndoAvailable()");
    if (mCurrent <= 0)
        return;
    MoveTo(mCurrent - 1, UndoRedoMessage::HistoryMoved, consumer);
}

void UndoManager::Redo(const Consumer& consumer)
{
    wxASSERT_MSG(RedoAvailable(), "RedoAvailable()");
    if (mCurrent + 1 >= static_cast<int>(mStack.size()))
        return;
    MoveTo(mCurrent + 1, UndoRedoMessage::HistoryMoved, consumer);
}

bool UndoManager::AllowsUndoRedo(const UndoStackElem& elem) const
{
    for (const auto& [type, extension] : elem.extensions)
        if (extension && !extension->AllowsUndoRedo(mProject))
            return false;
    return true;
}

bool UndoManager::UndoAvailable() const
{
    return mCurrent > 0 && AllowsUndoRedo(*mStack[mCurrent - 1]);
}

bool UndoManager::RedoAvailable() const
{
    return mCurrent + 1 < static_cast<int>(mStack.size()) && AllowsUndoRedo(*mStack[mCurrent + 1]);
}

void UndoManager::GetShortDescription(size_t n, TranslatableString* description) const
{
    wxASSERT_MSG(n < mStack.size(), "n < stack.size()");
    if (n < mStack.size() && description)
        *description = mStack[n]->shortDescription;
}

void UndoManager::ClearAll()
{
    RemoveRange(0, mStack.size());
    mCurrent = -1;
    mSaved = -1;
}

void UndoManager::DiscardRedo()
{
    if (mSaved > mCurrent)
        mSaved = -1;
    RemoveRange(static_cast<size_t>(mCurrent + 1), mStack.size());
}

void UndoManager::Visit(const Consumer& consumer, size_t begin, size_t end) const
{
    if (begin < end) {
        for (size_t i = begin; i < std::min(end, mStack.size()); ++i)
            consumer(*mStack[i]);
    } else if (!mStack.empty()) {
        for (size_t i = std::min(begin, mStack.size() - 1); i > end; --i)
            consumer(*mStack[i]);
    }
}

void UndoManager::RemoveRange(size_t begin, size_t end)
{
    Publish({ UndoRedoMessage::DiscardBegins, begin, end });
    struct EndNotice
    {
        UndoManager& manager;
        ~EndNotice() { manager.Publish({ UndoRedoMessage::DiscardEnds }); }
    } endNotice { *this };

    // Every block row dropped with the states goes in one transaction
    TransactionScope transaction { mProject, "DiscardingUndoStates" };
    for (size_t i = begin; i < end; ++i) {
        if (mCurrent > static_cast<int>(begin))
            --mCurrent;
        if (mSaved > static_cast<int>(begin))
            --mSaved;
        RemoveAt(begin);
    }
    transaction.Commit();
    if (begin != end)
        EnqueueMessage({ UndoRedoMessage::StatesDiscarded });
}

void UndoManager::RemoveAt(size_t n)
{
    // Close the gap before destroying: code run by the destruction sees a consistent stack
    auto elem = std::move(mStack[n]);
    mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(n));
    elem.reset();
}

void UndoManager::EnqueueMessage(UndoRedoMessage message)
{
    BasicUI::RunLater([weak = weak_from_this(), message] {
        if (auto self = weak.lock())
            self->Publish(message);
    });
}

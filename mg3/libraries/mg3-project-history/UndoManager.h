#pragma once

#include "ClientData.h"
#include "Observer.h"
#include "TranslatableString.h"
#include "UndoStateExtension.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class MarigoldProject;

//! One undo state: the snapshots of every registered extension type and the action's texts
struct UndoStackElem
{
    //! Entries may hold an empty pointer; those are skipped when restoring
    std::unordered_map<std::type_index, std::shared_ptr<UndoStateExtension>> extensions;
    TranslatableString description;
    TranslatableString shortDescription;
};

struct UndoRedoMessage
{
    enum Type {
        StatePushed,
        StateModified,
        HistoryMoved,
        HistoryReset,
        StatesDiscarded,
        //! Published at once, before states are removed; begin and end give the range
        DiscardBegins,
        //! Published at once, after the removal, also when it failed
        DiscardEnds,
    };
    Type type;
    size_t begin { 0 };
    size_t end { 0 };
};

enum class UndoPushFlags : unsigned {
    None = 0,
    //! Merge into the current state when it came from a push with the same action text
    Consolidate = 1,
    //! Honoured by the project history: no autosave before the push
    NoAutosave = 2,
};

constexpr UndoPushFlags operator|(UndoPushFlags a, UndoPushFlags b)
{
    return static_cast<UndoPushFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool HasFlag(UndoPushFlags flags, UndoPushFlags flag)
{
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

/*! The undo stack of a project with the indexes of the current and the saved state. Main thread
 only. Messages other than DiscardBegins and DiscardEnds are delivered later, on the main thread,
 through BasicUI::RunLater; a manager destroyed in between delivers nothing. */
class UndoManager final : public ClientData::Base,
                          public Observer::Publisher<UndoRedoMessage>,
                          public std::enable_shared_from_this<UndoManager>
{
public:
    using Consumer = std::function<void(const UndoStackElem&)>;

    //! Created on first use; InconsistencyException when the attachment cannot be made
    static UndoManager& Get(MarigoldProject& project);
    static const UndoManager& Get(const MarigoldProject& project);

    explicit UndoManager(MarigoldProject& project);
    //! The owner clears the states first
    ~UndoManager() override;

    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void Push(const TranslatableString& longDescription, const TranslatableString& shortDescription,
        UndoPushFlags flags = UndoPushFlags::None);
    void ModifyCurrent();
    //! Recaptures one extension of the current state, without a message
    void RefreshExtension(std::type_index type);

    //! The consumer gets the element that has just become current
    void SetStateTo(size_t n, const Consumer& consumer);
    void Undo(const Consumer& consumer);
    void Redo(const Consumer& consumer);

    bool UndoAvailable() const;
    bool RedoAvailable() const;

    void GetShortDescription(size_t n, TranslatableString* description) const;

    int CurrentIndex() const { return mCurrent; }
    int SavedIndex() const { return mSaved; }
    size_t StateCount() const { return mStack.size(); }

    void MarkSaved() { mSaved = mCurrent; }
    bool HasUnsavedChanges() const { return mCurrent != mSaved; }
    void ForgetSaved() { mSaved = -1; }

    void ClearAll();
    void DiscardRedo();

    //! From begin up to end when begin < end; otherwise backwards from min(begin, last) down to,
    //! not including, end
    void Visit(const Consumer& consumer, size_t begin, size_t end) const;

private:
    using Extensions = decltype(UndoStackElem::extensions);

    Extensions Capture();
    bool AllowsUndoRedo(const UndoStackElem& elem) const;
    void RemoveRange(size_t begin, size_t end);
    void RemoveAt(size_t n);
    void EnqueueMessage(UndoRedoMessage message);
    void MoveTo(int index, UndoRedoMessage::Type type, const Consumer& consumer);

    MarigoldProject& mProject;
    int mCurrent { -1 };
    int mSaved { -1 };
    std::vector<std::unique_ptr<UndoStackElem>> mStack;
    TranslatableString mLastPushDescription;
    bool mMayConsolidate { false };
};

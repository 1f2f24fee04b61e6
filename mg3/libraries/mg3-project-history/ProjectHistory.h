#pragma once

#include "ClientData.h"
#include "UndoManager.h"

#include <functional>
#include <typeindex>

class MarigoldProject;

/*! The project-level front end of the undo manager: pushes and modifies states with an automatic
 save first, and restores states. Main thread only. */
class ProjectHistory final : public ClientData::Base
{
public:
    using AutoSave = std::function<void(MarigoldProject&)>;

    /*! The process-wide autosave slot. A scope installs a function and puts back the one it
     replaced when it ends. The function may throw; the history is then left unchanged. */
    class AutoSaveHook
    {
    public:
        explicit AutoSaveHook(AutoSave function);
        ~AutoSaveHook();
        AutoSaveHook(const AutoSaveHook&) = delete;
        AutoSaveHook& operator=(const AutoSaveHook&) = delete;

        static AutoSave& Current();

    private:
        AutoSave mPrevious;
    };

    static ProjectHistory& Get(MarigoldProject& project);
    static const ProjectHistory& Get(const MarigoldProject& project);

    explicit ProjectHistory(MarigoldProject& project);
    ~ProjectHistory() override;

    ProjectHistory(const ProjectHistory&) = delete;
    ProjectHistory& operator=(const ProjectHistory&) = delete;

    //! One state, current and saved: "Created new project"
    void StartHistory();
    void Push(const TranslatableString& longDescription, const TranslatableString& shortDescription,
        UndoPushFlags flags = UndoPushFlags::None);
    void ModifyCurrent(bool wantsAutoSave);
    void RefreshExtension(std::type_index type);
    bool UndoAvailable() const;
    bool RedoAvailable() const;

    //! Restores every non-empty snapshot of the element; the autosave, if asked, runs first
    void RestoreFrom(const UndoStackElem& elem, bool doAutoSave);
    void SetStateTo(size_t n, bool doAutoSave = true);
    //! Drops the changes made since the current state was recorded, without an autosave
    void RevertToCurrent();

private:
    void AutoSaveNow();

    MarigoldProject& mProject;
};

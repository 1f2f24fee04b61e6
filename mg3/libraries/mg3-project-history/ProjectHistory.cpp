#include "ProjectHistory.h"

#include "MarigoldProject.h"

#include <utility>

namespace {

const AttachedProjectObjects::RegisteredFactory key { [](MarigoldProject& project) {
    return std::make_shared<ProjectHistory>(project);
} };

} // namespace

ProjectHistory::AutoSaveHook::AutoSaveHook(AutoSave function)
    : mPrevious { std::exchange(Current(), std::move(function)) }
{ }

ProjectHistory::AutoSaveHook::~AutoSaveHook()
{
    Current() = std::move(mPrevious);
}

ProjectHistory::AutoSave& ProjectHistory::AutoSaveHook::Current()
{
    static AutoSave function;
    return function;
}

ProjectHistory& ProjectHistory::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<ProjectHistory>(key);
}

const ProjectHistory& ProjectHistory::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

ProjectHistory::ProjectHistory(MarigoldProject& project)
    : mProject { project }
{ }

ProjectHistory::~ProjectHistory() = default;

void ProjectHistory::AutoSaveNow()
{
    if (auto& function = AutoSaveHook::Current())
        function(mProject);
}

void ProjectHistory::StartHistory()
{
    auto& manager = UndoManager::Get(mProject);
    manager.ClearAll();
    manager.Push(TranslatableString { "project-history", "Created new project" }, {});
    manager.MarkSaved();
}

void ProjectHistory::Push(
    const TranslatableString& longDescription, const TranslatableString& shortDescription, UndoPushFlags flags)
{
    if (!HasFlag(flags, UndoPushFlags::NoAutosave))
        AutoSaveNow();
    UndoManager::Get(mProject).Push(longDescription, shortDescription, flags);
}

void ProjectHistory::ModifyCurrent(bool wantsAutoSave)
{
    if (wantsAutoSave)
        AutoSaveNow();
    UndoManager::Get(mProject).ModifyCurrent();
}

void ProjectHistory::RefreshExtension(std::type_index type)
{
    UndoManager::Get(mProject).RefreshExtension(type);
}

bool ProjectHistory::UndoAvailable() const
{
    return UndoManager::Get(mProject).UndoAvailable();
}

bool ProjectHistory::RedoAvailable() const
{
    return UndoManager::Get(mProject).RedoAvailable();
}

void ProjectHistory::RestoreFrom(const UndoStackElem& elem, bool doAutoSave)
{
    if (doAutoSave)
        AutoSaveNow();
    for (const auto& [type, extension] : elem.extensions)
        if (extension)
            extension->RestoreInto(mProject);
}

void ProjectHistory::SetStateTo(size_t n, bool doAutoSave)
{
    UndoManager::Get(mProject).SetStateTo(
        n, [this, doAutoSave](const UndoStackElem& elem) { RestoreFrom(elem, doAutoSave); });
}

void ProjectHistory::RevertToCurrent()
{
    SetStateTo(static_cast<size_t>(UndoManager::Get(mProject).CurrentIndex()), false);
}

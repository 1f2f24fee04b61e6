#include "ProjectFileIOExtension.h"

#include <vector>

namespace {

std::vector<ProjectFileIOExtension*>& Extensions()
{
    static std::vector<ProjectFileIOExtension*> extensions;
    return extensions;
}

} // namespace

ProjectFileIOExtension::~ProjectFileIOExtension() = default;

ProjectFileIOExtensions::Registration::Registration(ProjectFileIOExtension& extension)
{
    Extensions().push_back(&extension);
}

ProjectFileIOExtension::Action ProjectFileIOExtensions::OnProjectOpen(MarigoldProject& project, const void* argument)
{
    for (auto* extension : Extensions())
        if (extension->OnProjectOpen(project, argument) == 0)
            return 0;
    return 1;
}

void ProjectFileIOExtensions::OnProjectLoaded(MarigoldProject& project)
{
    for (auto* extension : Extensions())
        extension->OnProjectLoaded(project);
}

ProjectFileIOExtension::Action ProjectFileIOExtensions::OnProjectSave(MarigoldProject& project, const void* argument)
{
    for (auto* extension : Extensions())
        if (const auto action = extension->OnProjectSave(project, argument); action != 2)
            return action;
    return 2;
}

ProjectFileIOExtension::Action ProjectFileIOExtensions::OnProjectClose(MarigoldProject& project)
{
    for (auto* extension : Extensions())
        if (extension->OnProjectClose(project) == 0)
            return 0;
    return 1;
}

void ProjectFileIOExtensions::OnProjectSaved(MarigoldProject& project, const ProjectSerializer& serializer)
{
    for (auto* extension : Extensions())
        extension->OnProjectSaved(project, serializer);
}

bool ProjectFileIOExtensions::IsBlockLocked(const MarigoldProject& project, SampleBlockID blockId)
{
    for (auto* extension : Extensions())
        if (extension->IsBlockLocked(project, blockId))
            return true;
    return false;
}

#include "SavedMasterEffectList.h"

#include "MarigoldProject.h"

namespace {
const AttachedProjectObjects::RegisteredFactory masterListKey { [](MarigoldProject& project) {
    return std::make_shared<SavedMasterEffectList>(project);
} };
}

SavedMasterEffectList& SavedMasterEffectList::ForProject(MarigoldProject& project)
{
    return project.AttachedObjects::Get<SavedMasterEffectList>(masterListKey);
}

SavedMasterEffectList::SavedMasterEffectList(MarigoldProject& project)
    : mProject { project }
{ }

SavedMasterEffectList::Writer& SavedMasterEffectList::ElementWriter()
{
    static Writer writer;
    return writer;
}

void SavedMasterEffectList::WriteXML(XMLWriter& writer) const
{
    if (auto& write = ElementWriter())
        write(mProject, writer);
}

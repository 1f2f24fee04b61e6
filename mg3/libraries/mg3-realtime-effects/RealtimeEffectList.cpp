#include "RealtimeEffectList.h"

#include "Channel.h"
#include "MarigoldProject.h"

namespace {
// Project first, then channel groups
const MarigoldProject::AttachedObjects::RegisteredFactory masterEffects { [](MarigoldProject&) {
    return std::make_shared<RealtimeEffectList>();
} };
const ChannelGroup::Attachments::RegisteredFactory groupEffects { [](ChannelGroup&) {
    return std::make_unique<RealtimeEffectList>();
} };
} // namespace

RealtimeEffectList::RealtimeEffectList() = default;
RealtimeEffectList::~RealtimeEffectList() = default;

RealtimeEffectList& RealtimeEffectList::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<RealtimeEffectList>(masterEffects);
}

RealtimeEffectList& RealtimeEffectList::ForGroup(ChannelGroup& group)
{
    return group.ChannelGroup::Attachments::Get<RealtimeEffectList>(groupEffects);
}

std::unique_ptr<ClientData::Cloneable<>> RealtimeEffectList::Clone() const
{
    std::lock_guard guard { mLock };
    return std::make_unique<RealtimeEffectList>();
}

void RealtimeEffectList::MakeCopy()
{
    std::lock_guard guard { mLock };
}

bool RealtimeEffectList::IsEmpty() const
{
    std::lock_guard guard { mLock };
    return true;
}

bool RealtimeEffectList::HandleXMLTag(const std::string_view& tag, const AttributesList&)
{
    return tag == "effects";
}

XMLTagHandler* RealtimeEffectList::HandleXMLChild(const std::string_view&)
{
    return nullptr;
}

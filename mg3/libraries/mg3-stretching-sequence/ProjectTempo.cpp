#include "ProjectTempo.h"

#include "Channel.h"

namespace {

struct ProjectTempo final : ClientData::Cloneable<>
{
    std::unique_ptr<ClientData::Cloneable<>> Clone() const override { return std::make_unique<ProjectTempo>(*this); }
    std::optional<double> tempo;
};

const ChannelGroup::Attachments::RegisteredFactory projectTempoDataFactory { [](ChannelGroup&) {
    return std::make_unique<ProjectTempo>();
} };

ProjectTempo& GetProjectTempoData(ChannelGroup& group)
{
    return group.ChannelGroup::Attachments::Get<ProjectTempo>(projectTempoDataFactory);
}

} // namespace

template<>
auto OnProjectTempoChange::Implementation() -> Function
{
    return [](ChannelGroup&, const std::optional<double>&, double) {};
}

static OnProjectTempoChange registerOnProjectTempoChange;

const std::optional<double>& GetProjectTempo(const ChannelGroup& group)
{
    return GetProjectTempoData(const_cast<ChannelGroup&>(group)).tempo;
}

void ApplyProjectTempoChange(ChannelGroup& group, double newTempo)
{
    auto& data = GetProjectTempoData(group);
    OnProjectTempoChange::Call(group, data.tempo, newTempo);
    data.tempo = newTempo;
}

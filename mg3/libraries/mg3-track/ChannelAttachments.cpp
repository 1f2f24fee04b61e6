#include "ChannelAttachments.h"

ChannelAttachment::~ChannelAttachment() = default;

void ChannelAttachment::CopyTo(Track&, size_t) const
{ }

void ChannelAttachment::Reparent(const std::shared_ptr<Track>&, size_t)
{ }

void ChannelAttachment::WriteXMLAttributes(XMLWriter&, size_t) const
{ }

bool ChannelAttachment::HandleXMLAttribute(const std::string_view&, const XMLAttributeValueView&, size_t)
{
    return false;
}

ChannelAttachmentsBase::ChannelAttachmentsBase(Track& track, ChannelAttachmentFactory factory)
    : mFactory { std::move(factory) }
{
    const size_t count = track.ChannelCount();
    mAttachments.reserve(count);
    for (size_t iChannel = 0; iChannel < count; ++iChannel)
        mAttachments.push_back(mFactory(track, iChannel));
}

ChannelAttachmentsBase::~ChannelAttachmentsBase() = default;

ChannelAttachmentsBase& ChannelAttachmentsBase::operator=(ChannelAttachmentsBase&& other)
{
    if (this != &other) {
        mAttachments = std::move(other.mAttachments);
        other.mAttachments.clear();
    }
    return *this;
}

void ChannelAttachmentsBase::CopyTo(Track& track) const
{
    const size_t count = std::min(track.ChannelCount(), mAttachments.size());
    for (size_t iChannel = 0; iChannel < count; ++iChannel) {
        if (const auto& attachment = mAttachments[iChannel])
            attachment->CopyTo(track, iChannel);
    }
}

void ChannelAttachmentsBase::Reparent(const std::shared_ptr<Track>& parent)
{
    for (size_t iChannel = 0; iChannel < mAttachments.size(); ++iChannel) {
        if (const auto& attachment = mAttachments[iChannel])
            attachment->Reparent(parent, iChannel);
    }
}

void ChannelAttachmentsBase::WriteXMLAttributes(XMLWriter& writer) const
{
    for (size_t iChannel = 0; iChannel < mAttachments.size(); ++iChannel) {
        if (const auto& attachment = mAttachments[iChannel])
            attachment->WriteXMLAttributes(writer, iChannel);
    }
}

bool ChannelAttachmentsBase::HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView)
{
    for (size_t iChannel = 0; iChannel < mAttachments.size(); ++iChannel) {
        if (const auto& attachment = mAttachments[iChannel];
            attachment && attachment->HandleXMLAttribute(attr, valueView, iChannel))
            return true;
    }
    return false;
}

ChannelAttachment* ChannelAttachmentsBase::Get(
    const AttachedTrackObjects::RegisteredFactory& key, Track& track, size_t iChannel)
{
    auto& attachments = track.AttachedTrackObjects::Get<ChannelAttachmentsBase>(key);
    auto& entries = attachments.mAttachments;
    if (iChannel >= entries.size())
        entries.resize(iChannel + 1);
    auto& entry = entries[iChannel];
    if (!entry)
        entry = attachments.mFactory(track, iChannel);
    return entry.get();
}

ChannelAttachment* ChannelAttachmentsBase::Find(
    const AttachedTrackObjects::RegisteredFactory& key, Track* pTrack, size_t iChannel)
{
    if (!pTrack)
        return nullptr;
    auto* attachments = pTrack->AttachedTrackObjects::Find<ChannelAttachmentsBase>(key);
    if (!attachments || iChannel >= attachments->mAttachments.size())
        return nullptr;
    return attachments->mAttachments[iChannel].get();
}

void ChannelAttachmentsBase::EraseChannel(const std::shared_ptr<Track>& parent, size_t iChannel)
{
    if (iChannel >= mAttachments.size())
        return;
    mAttachments.erase(mAttachments.begin() + static_cast<std::ptrdiff_t>(iChannel));
    for (size_t index = iChannel; index < mAttachments.size(); ++index) {
        if (const auto& attachment = mAttachments[index])
            attachment->Reparent(parent, index);
    }
}

void ChannelAttachmentsBase::SwapChannels(const std::shared_ptr<Track>& parent)
{
    if (mAttachments.empty())
        return;
    mAttachments.resize(2);
    std::swap(mAttachments[0], mAttachments[1]);
    for (size_t index = 0; index < 2; ++index) {
        if (const auto& attachment = mAttachments[index])
            attachment->Reparent(parent, index);
    }
}

void ChannelAttachmentsBase::JoinChannels(const std::shared_ptr<Track>& parent, ChannelAttachmentsBase&& other)
{
    if (mAttachments.empty())
        mAttachments.emplace_back();
    size_t index = mAttachments.size();
    for (auto& attachment : other.mAttachments) {
        mAttachments.push_back(std::move(attachment));
        if (const auto& moved = mAttachments.back()) {
            moved->Reparent(parent, index);
            ++index;
        }
    }
    other.mAttachments.clear();
}

#include "Track.h"

#include "InconsistencyException.h"
#include "MarigoldProject.h"
#include "PendingTracks.h"
#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <limits>

namespace {
// One counter for the whole process: ids stay unique across projects and undo states
TrackId sTrackIdCounter = 0;
} // namespace

bool TrackTypeInfo::IsBaseOf(const TrackTypeInfo& other) const
{
    for (auto info = &other; info; info = info->base) {
        if (info == this)
            return true;
    }
    return false;
}

TrackAttachment::~TrackAttachment() = default;

void TrackAttachment::CopyTo(Track&) const
{ }

void TrackAttachment::Reparent(const std::shared_ptr<Track>&)
{ }

void TrackAttachment::WriteXMLAttributes(XMLWriter&) const
{ }

bool TrackAttachment::HandleXMLAttribute(const std::string_view&, const XMLAttributeValueView&)
{
    return false;
}

Track::Track() = default;

Track::Track(const Track& other)
    : XMLTagHandler {}
    , AttachedTrackObjects {}
    , std::enable_shared_from_this<Track> {}
    , ChannelGroup {}
{
    CopyCommonData(other);
}

Track::~Track() = default;

const TrackTypeInfo& Track::StaticTypeInfo()
{
    static const TrackTypeInfo info { { "generic", "generic", TranslatableString { "track", "Generic Track" } }, false,
        nullptr };
    return info;
}

const TrackTypeNames& Track::GetTypeNames() const
{
    return GetTypeInfo();
}

bool Track::SupportsBasicEditing() const
{
    return true;
}

std::optional<TranslatableString> Track::GetOpeningError() const
{
    return std::nullopt;
}

void Track::SetName(const wxString& name)
{
    if (name == mName)
        return;
    mName = name;
    NotifyChanged(true, -1);
}

void Track::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    if (auto list = GetOwner())
        list->SelectionEvent(*this);
}

void Track::SetOwner(const std::weak_ptr<TrackList>& list, const TrackNodePointer& node)
{
    mList = list;
    mNode = node;
}

void Track::NotifyChanged(bool allChannels, int code)
{
    if (auto list = GetOwner())
        list->DataEvent(shared_from_this(), allChannels, code);
}

void Track::AssignNewId(Track& track)
{
    track.mId = ++sTrackIdCounter;
}

void Track::CopyGroupProperties(const Track& other)
{
    if (this != &other)
        mName = other.mName;
    mSelected = other.mSelected;
    mFocused = other.mFocused;
}

void Track::CopyCommonData(const Track& other)
{
    mId = other.mId;
    ChannelGroup::Attachments::operator=(other);
    CopyGroupProperties(other);
    mLinkType = other.mLinkType;
}

void Track::CopyAttachments(const Track& source, bool deep)
{
    if (deep) {
        source.AttachedTrackObjects::ForEach([this](const TrackAttachment& attachment) { attachment.CopyTo(*this); });
    } else if (&source != this) {
        AttachedTrackObjects::operator=(source);
    }
}

void Track::ReparentAllAttachments()
{
    const auto self = shared_from_this();
    AttachedTrackObjects::ForEach([&self](TrackAttachment& attachment) { attachment.Reparent(self); });
}

Track::Holder Track::Duplicate(DuplicateOptions options) const
{
    auto result = Clone(options.forBackup);
    result->CopyAttachments(*this, !options.shareAttachments);
    return result;
}

Track* Track::GetLinkedTrack() const
{
    const auto list = GetOwner();
    if (!list || list->isNull(mNode) || mNode.list != &list->mTracks)
        return nullptr;
    if (HasLinkedTrack()) {
        auto next = std::next(mNode.it);
        if (next != list->mTracks.end())
            return next->get();
    }
    if (mNode.it != list->mTracks.begin()) {
        auto prev = std::prev(mNode.it);
        if ((*prev)->HasLinkedTrack())
            return prev->get();
    }
    return nullptr;
}

bool Track::IsLeader() const
{
    return HasLinkedTrack() || !GetLinkedTrack();
}

void Track::ApplyLinkType(LinkType linkType)
{
    if (linkType == mLinkType)
        return;
    if (mLinkType == LinkType::None) {
        // A linked previous track loses its partner to the track that follows this one
        if (auto partner = GetLinkedTrack())
            partner->mLinkType = LinkType::None;
        mLinkType = linkType;
        if (auto partner = GetLinkedTrack()) {
            partner->mLinkType = LinkType::None;
            partner->CopyGroupProperties(*this);
        }
    } else if (linkType == LinkType::None) {
        // The former partner goes on alone with what the group had in common
        if (auto partner = GetLinkedTrack()) {
            partner->ChannelGroup::Attachments::operator=(*this);
            partner->CopyGroupProperties(*this);
            partner->mLinkType = LinkType::None;
        }
        mLinkType = LinkType::None;
    } else {
        mLinkType = linkType;
    }
}

void Track::SetLinkType(LinkType linkType, bool completeList)
{
    if (linkType == mLinkType)
        return;
    ApplyLinkType(linkType);
    if (completeList) {
        if (auto list = GetOwner())
            list->LinkEvent(*this);
    }
}

bool Track::LinkConsistencyFix(bool doFix)
{
    if (!HasLinkedTrack())
        return true;
    if (auto partner = GetLinkedTrack()) {
        if (!partner->HasLinkedTrack())
            return true;
        if (doFix) {
            wxLogWarning("Left track %s had linked right track %s with extra right track link.\n   Removing extra link "
                         "from right track.",
                GetName(), partner->GetName());
            partner->SetLinkType(LinkType::None);
        }
        return false;
    }
    if (doFix) {
        wxLogWarning("Track %s had link to NULL track. Setting it to not be linked.", GetName());
        SetLinkType(LinkType::None);
    }
    return false;
}

void Track::WriteCommonXMLAttributes(XMLWriter& writer, bool includeNameAndSelected) const
{
    if (includeNameAndSelected) {
        writer.WriteAttr("name", GetName());
        writer.WriteAttr("isSelected", GetSelected());
        writer.WriteAttr("isFocused", GetFocused());
    }
    AttachedTrackObjects::ForEach(
        [&writer](const TrackAttachment& attachment) { attachment.WriteXMLAttributes(writer); });
}

bool Track::HandleCommonXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView)
{
    bool takenByAttachment = false;
    AttachedTrackObjects::ForEach([&](TrackAttachment& attachment) {
        if (!takenByAttachment && attachment.HandleXMLAttribute(attr, valueView))
            takenByAttachment = true;
    });
    if (takenByAttachment)
        return false;

    long long value = 0;
    if (attr == "name") {
        SetName(valueView.ToWString());
        return true;
    }
    if (attr == "isSelected") {
        if (!valueView.GetLongLong(value))
            return false;
        SetSelected(value != 0);
        return true;
    }
    if (attr == "isFocused") {
        if (!valueView.GetLongLong(value))
            return false;
        mFocused = value != 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TrackList

namespace {
const MarigoldProject::AttachedObjects::RegisteredFactory sTrackListKey { [](MarigoldProject& project) {
    return TrackList::Create(&project);
} };
} // namespace

TrackList::TrackList(MarigoldProject* project, bool assignsIds, CreateToken)
    : mOwner { project }
    , mOwningThread { std::this_thread::get_id() }
    , mAssignIds { assignsIds }
{ }

TrackList::~TrackList()
{
    Clear(false);
}

TrackList& TrackList::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<TrackList>(sTrackListKey);
}

const TrackList& TrackList::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

std::shared_ptr<TrackList> TrackList::Create(MarigoldProject* project)
{
    return std::make_shared<TrackList>(project, true, CreateToken {});
}

std::shared_ptr<TrackList> TrackList::CreateTemporary(MarigoldProject* project, const Track::Holder& track)
{
    auto list = std::make_shared<TrackList>(project, false, CreateToken {});
    if (track)
        list->Add(track);
    return list;
}

std::shared_ptr<TrackList> TrackList::Duplicate() const
{
    auto result = Create(nullptr);
    const PendingTracks* pending = mOwner ? &PendingTracks::Get(*mOwner) : nullptr;
    for (const auto* track : Leaders()) {
        // A track being recorded into is represented by its source track's committed state only
        if (pending && pending->FindPendingCopy(*track))
            continue;
        result->Add(track->Duplicate({ .shareAttachments = false, .forBackup = true }), false);
    }
    return result;
}

bool TrackList::isNull(const TrackNodePointer& node) const
{
    return node.list == nullptr || node.it == node.list->end();
}

Track* TrackList::FindById(TrackId id) const
{
    for (const auto& track : mTracks) {
        if (track && track->GetId() == id)
            return track.get();
    }
    return nullptr;
}

TrackIter<Track> TrackList::Find(const Track* track) const
{
    if (!track || track->GetOwner().get() != this || isNull(track->GetNode()))
        return end();
    return MakeIterator<Track>(track->GetNode().it, {});
}

TrackIter<Track> TrackList::FindLeader(const Track* track) const
{
    auto iter = Find(track);
    while (*iter && !(*iter)->IsLeader())
        --iter;
    return iter.Filter(&Track::IsLeader);
}

Track* TrackList::GetNext(const Track& track, bool linked) const
{
    if (track.GetOwner().get() != this || isNull(track.GetNode()))
        return nullptr;
    auto it = track.GetNode().it;
    ++it;
    if (linked && track.HasLinkedTrack() && it != mTracks.end())
        ++it;
    return it == mTracks.end() ? nullptr : it->get();
}

Track* TrackList::GetPrev(const Track& track, bool linked) const
{
    if (track.GetOwner().get() != this || isNull(track.GetNode()))
        return nullptr;
    auto it = track.GetNode().it;
    if (it == mTracks.begin())
        return nullptr;
    if (linked) {
        // The second of a pair searches from its partner
        if (!track.IsLeader()) {
            --it;
            if (it == mTracks.begin())
                return nullptr;
        }
        --it;
        // A second of a pair found stands for its pair
        if (it != mTracks.begin() && !(*it)->HasLinkedTrack() && (*std::prev(it))->HasLinkedTrack())
            --it;
        return it->get();
    }
    --it;
    return it->get();
}

wxString TrackList::MakeUniqueTrackName(const wxString& baseName) const
{
    for (int n = 1;; ++n) {
        const auto candidate = wxString::Format("%s %d", baseName, n);
        bool taken = false;
        for (const auto& track : mTracks) {
            if (track->GetName() == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
    }
}

double TrackList::GetStartTime() const
{
    if (mTracks.empty())
        return 0.0;
    double result = std::numeric_limits<double>::max();
    for (const auto* track : Leaders()) {
        const double start = track->GetStartTime();
        if (start < result)
            result = start;
    }
    return result;
}

double TrackList::GetEndTime() const
{
    if (mTracks.empty())
        return 0.0;
    double result = -std::numeric_limits<double>::max();
    for (const auto* track : Leaders()) {
        const double end = track->GetEndTime();
        if (end > result)
            result = end;
    }
    return result;
}

void TrackList::DoAdd(const Track::Holder& track, bool assignIds)
{
    // A track added after a linked one becomes its partner and matches it
    if (!mTracks.empty() && mTracks.back()->HasLinkedTrack())
        track->CopyGroupProperties(*mTracks.back());
    mTracks.push_back(track);
    track->SetOwner(shared_from_this(), NodeOf(std::prev(mTracks.end())));
    if (mAssignIds && assignIds)
        Track::AssignNewId(*track);
    AdditionEvent(track);
}

void TrackList::DoInsert(const Track* before, const Track::Holder& track, bool assignIds)
{
    if (!before) {
        DoAdd(track, assignIds);
        return;
    }
    std::vector<Track*> order;
    for (auto* leader : Leaders()) {
        if (leader == before)
            order.push_back(track.get());
        order.push_back(leader);
    }
    DoAdd(track, assignIds);
    Permute(order);
}

void TrackList::DoAddToHead(const Track::Holder& track)
{
    mTracks.push_front(track);
    Track::AssignNewId(*track);
    track->SetOwner(shared_from_this(), NodeOf(mTracks.begin()));
    AdditionEvent(track);
}

void TrackList::Append(TrackList&& list, bool assignIds)
{
    while (!list.mTracks.empty()) {
        auto track = std::move(list.mTracks.front());
        list.mTracks.pop_front();
        DoAdd(track, assignIds);
    }
}

void TrackList::AppendFirst(TrackList&& list)
{
    if (list.mTracks.empty())
        return;
    auto track = std::move(list.mTracks.front());
    list.mTracks.pop_front();
    DoAdd(track, true);
}

Track::Holder TrackList::Remove(Track& track)
{
    const auto node = track.GetNode();
    // Erasing another list's node here would corrupt both lists
    if (!isNull(node) && node.list != &mTracks)
        THROW_INCONSISTENCY_EXCEPTION;
    track.SetOwner({}, {});
    if (isNull(node))
        return {};
    auto holder = *node.it;
    mTracks.erase(node.it);
    DeletionEvent(holder, false);
    return holder;
}

Track::Holder TrackList::TakeFirst()
{
    if (mTracks.empty())
        THROW_INCONSISTENCY_EXCEPTION;
    auto holder = std::move(mTracks.front());
    mTracks.pop_front();
    holder->SetOwner({}, {});
    return holder;
}

Track::Holder TrackList::ReplaceTrack(const Track& track, TrackList&& with)
{
    auto& oldTrack = const_cast<Track&>(track);
    const auto node = oldTrack.GetNode();
    if (isNull(node) || node.list != &mTracks || with.mTracks.empty())
        THROW_INCONSISTENCY_EXCEPTION;
    auto holder = *node.it;
    oldTrack.SetOwner({}, {});

    auto replacement = std::move(with.mTracks.front());
    with.mTracks.pop_front();
    *node.it = replacement;
    replacement->SetOwner(shared_from_this(), node);
    replacement->SetId(oldTrack.GetId());

    DeletionEvent(holder, true);
    AdditionEvent(replacement);
    return holder;
}

void TrackList::Clear(bool sendEvent)
{
    for (const auto& track : mTracks) {
        track->SetOwner({}, {});
        if (sendEvent)
            DeletionEvent(track, false);
    }
    // Released after the loop: subscribers saw every track still in place
    ListOfTracks released;
    released.swap(mTracks);
}

bool TrackList::MoveUp(Track& track)
{
    if (auto previous = GetPrev(track, true)) {
        SwapNodes(previous->GetNode(), track.GetNode());
        return true;
    }
    return false;
}

bool TrackList::MoveDown(Track& track)
{
    if (auto next = GetNext(track, true)) {
        SwapNodes(track.GetNode(), next->GetNode());
        return true;
    }
    return false;
}

void TrackList::SwapNodes(TrackNodePointer s1, TrackNodePointer s2)
{
    wxASSERT(!isNull(s1));
    wxASSERT(!isNull(s2));
    if (isNull(s1) || isNull(s2))
        return;

    // Whole groups change places: swapping single tracks would split a linked pair
    using Range = std::pair<ListOfTracks::iterator, ListOfTracks::iterator>;
    const auto groupOf = [this](ListOfTracks::iterator it) -> Range {
        if (!(*it)->IsLeader())
            --it;
        auto last = std::next(it);
        if ((*it)->HasLinkedTrack() && last != mTracks.end())
            ++last;
        return { it, last };
    };
    auto first = groupOf(s1.it);
    auto second = groupOf(s2.it);
    if (first.first == second.first)
        return;

    // Put the earlier group first
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it) {
        if (it == second.first) {
            std::swap(first, second);
            break;
        }
        if (it == first.first)
            break;
    }

    // Splicing moves nodes without invalidating them, so every track keeps its position
    const auto afterSecond = second.second;
    const bool adjacent = first.second == second.first;
    mTracks.splice(first.first, mTracks, second.first, second.second);
    if (!adjacent)
        mTracks.splice(afterSecond, mTracks, first.first, first.second);

    const auto self = shared_from_this();
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it)
        (*it)->SetOwner(self, NodeOf(it));
    PermutationEvent(*second.first);
}

void TrackList::Permute(const std::vector<Track*>& tracks)
{
    std::vector<ListOfTracks::iterator> positions;
    for (auto* track : tracks) {
        for (auto* channel : Channels(track))
            positions.push_back(channel->GetNode().it);
    }
    const auto self = shared_from_this();
    for (auto it : positions) {
        mTracks.splice(mTracks.end(), mTracks, it);
        (*it)->SetOwner(self, NodeOf(it));
    }
    if (!mTracks.empty())
        PermutationEvent(mTracks.front());
}

void TrackList::Swap(TrackList& that)
{
    mTracks.swap(that.mTracks);
    for (auto* list : { this, &that }) {
        const auto self = list->shared_from_this();
        for (auto it = list->mTracks.begin(); it != list->mTracks.end(); ++it)
            (*it)->SetOwner(self, list->NodeOf(it));
    }
}

void TrackList::SelectionEvent(Track& track)
{
    for (auto* channel : Channels(&track))
        Publish({ TrackListEvent::SelectionChanged, channel->shared_from_this(), -1 });
}

void TrackList::DataEvent(const std::shared_ptr<Track>& track, bool allChannels, int code)
{
    if (allChannels) {
        for (auto* channel : Channels(track.get()))
            Publish({ TrackListEvent::TrackDataChanged, channel->shared_from_this(), code });
    } else {
        Publish({ TrackListEvent::TrackDataChanged, track, code });
    }
}

void TrackList::AdditionEvent(const Track::Holder& track)
{
    Publish({ TrackListEvent::Added, track, -1 });
}

void TrackList::DeletionEvent(const Track::Holder& track, bool duringReplace)
{
    Publish({ TrackListEvent::Removed, track, duringReplace ? 1 : 0 });
}

void TrackList::PermutationEvent(const Track::Holder& track)
{
    Publish({ TrackListEvent::Reordered, track, -1 });
}

void TrackList::LinkEvent(Track& track)
{
    Publish({ TrackListEvent::LinkChanged, track.shared_from_this(), -1 });
}

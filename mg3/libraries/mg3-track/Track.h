#pragma once

/*! Tracks and the ordered track list of a project.

 Guarantees:
 - Every change of a list's membership, order, selection, links or track data is published to the
   list's subscribers synchronously, newest subscriber first, before the changing call returns.
   Nothing is queued or merged.
 - A track's position in its list stays valid while it stays there, whatever happens to others.
 - Tracks and lists are held by shared pointers; a call that needs one to an object not so held
   throws std::bad_weak_ptr.
 - Everything here runs on the thread that owns the project; nothing is locked. */

#include "Channel.h"
#include "ClientData.h"
#include "Observer.h"
#include "TranslatableString.h"
#include "XMLTagHandler.h"

#include <wx/string.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class MarigoldProject;
class Track;
class TrackList;
class XMLAttributeValueView;
class XMLWriter;

//! Ids from one process-wide counter, first 1; -1 means none
using TrackId = long long;

using ListOfTracks = std::list<std::shared_ptr<Track>>;

//! A track's place in a list; a null list, or the list's end, means the track is in none
struct TrackNodePointer
{
    ListOfTracks::iterator it {};
    ListOfTracks* list { nullptr };
};

inline bool operator==(const TrackNodePointer& a, const TrackNodePointer& b)
{
    return a.list == b.list && (a.list == nullptr || a.it == b.it);
}

//! The names of a track class
struct TrackTypeNames
{
    wxString shortName;
    wxString symbolName;
    TranslatableString displayName;
};

//! One immutable record per track class; type tests follow the chain of base records
struct TrackTypeInfo : TrackTypeNames
{
    bool concrete { false };
    const TrackTypeInfo* base { nullptr };

    //! Whether this record is other's or one of its bases'
    bool IsBaseOf(const TrackTypeInfo& other) const;
};

//! An object attached to a track as a whole; shallow track copies share it
class TrackAttachment : public ClientData::Base
{
public:
    ~TrackAttachment() override;

    //! Copies this attachment's state onto the track (deep attachment copies)
    virtual void CopyTo(Track& track) const;
    //! The track that now owns the attachment
    virtual void Reparent(const std::shared_ptr<Track>& parent);
    //! Attributes written into the owning track's element
    virtual void WriteXMLAttributes(XMLWriter& writer) const;
    //! True when the attribute is this attachment's and was taken
    virtual bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView);
};

using AttachedTrackObjects = ClientData::Site<Track, TrackAttachment, ClientData::ShareCopy, ClientData::SharedPtr>;

struct DuplicateOptions
{
    //! The copy shares the attachment objects instead of getting copies of them
    bool shareAttachments { false };
    //! The copy is made for an undo state
    bool forBackup { false };
};

//! The abstract base of every track
class Track : public XMLTagHandler,
              public AttachedTrackObjects,
              public std::enable_shared_from_this<Track>,
              public ChannelGroup
{
public:
    using Holder = std::shared_ptr<Track>;
    using AttachedObjects = AttachedTrackObjects;

    //! Any value but None links the track to the next one of its list
    enum class LinkType : int {
        None = 0,
        Group = 2,
        Aligned = 3,
    };

    ~Track() override;

    static const TrackTypeInfo& StaticTypeInfo();
    virtual const TrackTypeInfo& GetTypeInfo() const = 0;
    virtual const TrackTypeNames& GetTypeNames() const;
    bool IsOfType(const TrackTypeInfo& info) const { return info.IsBaseOf(GetTypeInfo()); }

    virtual bool SupportsBasicEditing() const;

    //! Finds or makes a track of the same kind in the list to paste into
    virtual Holder MakePasteTarget(MarigoldProject& project, TrackList& list) const = 0;

    //! Whether the links are consistent; with doFix, an inconsistent link is removed and logged
    virtual bool LinkConsistencyFix(bool doFix = true);

    //! A copy outside any list keeping this track's id, with its attachments copied or shared
    virtual Holder Duplicate(DuplicateOptions options = {}) const;

    //! Publishes a selection change for each channel track when the flag changes
    virtual void SetSelected(bool selected);

    virtual Holder Cut(double t0, double t1) = 0;
    virtual Holder Copy(double t0, double t1, bool forClipboard = true) const = 0;
    virtual void Clear(double t0, double t1) = 0;
    virtual void Paste(double t, const Track& src) = 0;
    virtual void Silence(double t0, double t1) = 0;
    virtual void InsertSilence(double t, double len) = 0;

    //! A copy of the track proper, common data and group attachments included, track
    //! attachments not
    virtual Holder Clone(bool backup) const = 0;

    //! A track of the same kind and settings without content, or null for kinds without one
    virtual Holder EmptyCopy() const = 0;

    virtual void WriteXML(XMLWriter& writer) const = 0;

    //! Why a loaded track cannot be opened, if it cannot
    virtual std::optional<TranslatableString> GetOpeningError() const;

    TrackId GetId() const { return mId; }
    const wxString& GetName() const { return mName; }
    void SetName(const wxString& name);
    bool GetSelected() const { return mSelected; }
    bool GetFocused() const { return mFocused; }
    //! Stores the flag; publishes nothing
    void SetFocused(bool focused) { mFocused = focused; }

    LinkType GetLinkType() const noexcept { return mLinkType; }
    bool HasLinkedTrack() const noexcept { return mLinkType != LinkType::None; }
    //! The next track when this one is linked, or a linked previous track; null otherwise
    Track* GetLinkedTrack() const;
    //! False only for the second track of a linked pair
    bool IsLeader() const;
    //! Changes the link; with completeList the owning list publishes the change
    void SetLinkType(LinkType linkType, bool completeList = true);

    //! The owning list while it exists
    std::shared_ptr<TrackList> GetOwner() const { return mList.lock(); }
    TrackNodePointer GetNode() const { return mNode; }
    //! Only lists call this; a track leaving a list gets an empty owner and node
    void SetOwner(const std::weak_ptr<TrackList>& list, const TrackNodePointer& node);

    //! Publishes a data change for this track, or for every channel track of its group
    void NotifyChanged(bool allChannels, int code = -1);

    static void AssignNewId(Track& track);

    //! Name (unless the same track), selected and focused flags of the other track
    void CopyGroupProperties(const Track& other);
    //! Id, group attachments, name, flags and link type of the other track
    void CopyCommonData(const Track& other);
    //! Deep: each of the source's attachments copies itself here; else the two share them
    void CopyAttachments(const Track& source, bool deep);
    void ReparentAllAttachments();

    void WriteCommonXMLAttributes(XMLWriter& writer, bool includeNameAndSelected = true) const;
    //! Whether the track itself took the attribute; one taken by an attachment answers false
    bool HandleCommonXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView);

protected:
    Track();
    //! Copies the common data, not the track attachments
    Track(const Track& other);
    Track& operator=(const Track&) = delete;

private:
    friend class TrackList;

    void SetId(TrackId id) { mId = id; }
    //! The link change without the event
    void ApplyLinkType(LinkType linkType);

    TrackId mId { -1 };
    std::weak_ptr<TrackList> mList;
    TrackNodePointer mNode;
    wxString mName;
    LinkType mLinkType { LinkType::None };
    bool mSelected { false };
    bool mFocused { false };
};

//! A track that is its own single channel
template<typename Base = Track>
class UniqueChannelTrack : public Base, public Channel
{
public:
    using Base::Base;

    size_t ChannelCount() const override { return 1; }

    //! Channel 0 shares ownership with the track; any other index is null
    std::shared_ptr<Channel> ChannelAt(size_t index) const override
    {
        if (index != 0)
            return {};
        auto self = std::const_pointer_cast<Track>(this->shared_from_this());
        return std::shared_ptr<Channel>(self, const_cast<UniqueChannelTrack*>(this));
    }

protected:
    ChannelGroup& OwningGroup() override { return *this; }
};

//! The track as class T (pointer type, possibly to const) when it is one, else null
template<typename T>
inline T TrackCast(Track* track)
{
    using Class = std::remove_cv_t<std::remove_pointer_t<T>>;
    return track && track->IsOfType(Class::StaticTypeInfo()) ? static_cast<T>(track) : nullptr;
}

template<typename T>
inline T TrackCast(const Track* track)
{
    static_assert(std::is_const_v<std::remove_pointer_t<T>>, "a read-only track casts to a read-only class");
    using Class = std::remove_cv_t<std::remove_pointer_t<T>>;
    return track && track->IsOfType(Class::StaticTypeInfo()) ? static_cast<T>(track) : nullptr;
}

/*! Walks the tracks of one class that pass a predicate. Stepping back from the first stop, or
 from the range's beginning, gives the end; stepping back from the end gives the last stop. */
template<typename TrackType>
class TrackIter
{
public:
    using Iterator = ListOfTracks::const_iterator;
    using ConstTrack = std::add_const_t<std::remove_const_t<TrackType>>;
    using FunctionType = std::function<bool(const Track*)>;

    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = TrackType*;
    using difference_type = std::ptrdiff_t;
    using pointer = TrackType**;
    using reference = TrackType*;

    TrackIter() = default;
    TrackIter(Iterator begin, Iterator iter, Iterator end, FunctionType predicate = {})
        : mBegin { begin }
        , mIter { iter }
        , mEnd { end }
        , mPredicate { std::move(predicate) }
    {
        if (mIter != mEnd && !Valid())
            ++*this;
    }

    //! The same position and predicate over another class
    template<typename OtherType>
    TrackIter<OtherType> Filter() const
    {
        return { mBegin, mIter, mEnd, mPredicate };
    }

    //! The same class; the predicate replaces the current one
    TrackIter Filter(FunctionType predicate) const { return { mBegin, mIter, mEnd, std::move(predicate) }; }

    const FunctionType& GetPredicate() const { return mPredicate; }

    TrackIter& operator++()
    {
        if (mIter != mEnd) {
            do
                ++mIter;
            while (mIter != mEnd && !Valid());
        }
        return *this;
    }
    TrackIter operator++(int)
    {
        auto result = *this;
        ++*this;
        return result;
    }

    TrackIter& operator--()
    {
        while (true) {
            if (mIter == mBegin) {
                mIter = mEnd;
                return *this;
            }
            --mIter;
            if (Valid())
                return *this;
        }
    }
    TrackIter operator--(int)
    {
        auto result = *this;
        --*this;
        return result;
    }

    //! The track at the position, null at the end
    TrackType* operator*() const
    {
        if (mIter == mEnd)
            return nullptr;
        return static_cast<TrackType*>(mIter->get());
    }

    friend bool operator==(const TrackIter& a, const TrackIter& b) { return a.mIter == b.mIter; }
    friend bool operator!=(const TrackIter& a, const TrackIter& b) { return !(a == b); }

    Iterator GetBegin() const { return mBegin; }
    Iterator GetIterator() const { return mIter; }
    Iterator GetEnd() const { return mEnd; }

private:
    bool Valid() const
    {
        const Track* track = mIter->get();
        return track && TrackCast<ConstTrack*>(track) && (!mPredicate || mPredicate(track));
    }

    Iterator mBegin {};
    Iterator mIter {};
    Iterator mEnd {};
    FunctionType mPredicate;
};

template<typename TrackType>
using TrackTypeIterator = TrackIter<TrackType>;

//! A pair of iterators over tracks of one class
template<typename TrackType>
class TrackIterRange
{
public:
    using Iterator = TrackIter<TrackType>;

    TrackIterRange(const Iterator& begin, const Iterator& end)
        : mBegin { begin }
        , mEnd { end }
    { }

    Iterator begin() const { return mBegin; }
    Iterator end() const { return mEnd; }
    bool empty() const { return mBegin == mEnd; }
    size_t size() const { return static_cast<size_t>(std::distance(mBegin, mEnd)); }

    //! The tracks that pass both the current predicate and the new one
    TrackIterRange operator+(const typename Iterator::FunctionType& predicate) const
    {
        auto combined = [first = mBegin.GetPredicate(), predicate](
                            const Track* track) { return (!first || first(track)) && predicate(track); };
        return { mBegin.Filter(combined), mEnd.Filter(combined) };
    }

    //! The same tracks that are also of another class
    template<typename OtherType>
    TrackIterRange<OtherType> Filter() const
    {
        return { mBegin.template Filter<OtherType>(), mEnd.template Filter<OtherType>() };
    }

private:
    Iterator mBegin;
    Iterator mEnd;
};

template<typename TrackType>
using TrackIteratorRange = TrackIterRange<TrackType>;

//! The message of a track list
struct TrackListEvent
{
    enum Type : int {
        SelectionChanged = 0,
        TrackDataChanged = 1,
        Reordered = 2,
        LinkChanged = 3,
        Added = 4,
        Removed = 5,
        RestoreBegin = 6,
        RestoreEnd = 7,
    };

    Type mType;
    std::weak_ptr<Track> mpTrack;
    //! The data change code, or for Removed 1 when the track is being replaced; else -1
    int mExtra { -1 };
};

//! The ordered tracks of a project, or a list kept outside one (new tracks, undo states)
class TrackList final : public ClientData::Base,
                        public Observer::Publisher<TrackListEvent>,
                        public std::enable_shared_from_this<TrackList>
{
    struct CreateToken
    {
    };

public:
    TrackList(MarigoldProject* project, bool assignsIds, CreateToken);
    ~TrackList() override;
    TrackList(const TrackList&) = delete;
    TrackList& operator=(const TrackList&) = delete;

    static TrackList& Get(MarigoldProject& project);
    static const TrackList& Get(const MarigoldProject& project);

    //! A list that hands out ids
    static std::shared_ptr<TrackList> Create(MarigoldProject* project);
    //! A list that hands out no ids, holding the track when one is given
    static std::shared_ptr<TrackList> CreateTemporary(MarigoldProject* project, const Track::Holder& track = {});

    MarigoldProject* GetOwner() const { return mOwner; }
    bool AssignsIds() const { return mAssignIds; }
    std::thread::id OwningThread() const { return mOwningThread; }

    //! Duplicates of every leader track, ids kept; leaders with a pending copy are left out
    std::shared_ptr<TrackList> Duplicate() const;

    bool IsEmpty() const { return mTracks.empty(); }
    size_t Size() const { return mTracks.size(); }

    Track* FindById(TrackId id) const;
    //! At the track when this list owns it, else the end
    TrackIter<Track> Find(const Track* track) const;
    //! At the leader of the track's group; the iterator stops only at leaders
    TrackIter<Track> FindLeader(const Track* track) const;

    //! With linked, the partner of a linked track is skipped
    Track* GetNext(const Track& track, bool linked = false) const;
    Track* GetPrev(const Track& track, bool linked = false) const;
    bool CanMoveUp(const Track& track) const { return GetPrev(track, true) != nullptr; }
    bool CanMoveDown(const Track& track) const { return GetNext(track, true) != nullptr; }

    //! "<base> <n>" with the least n from 1 that no track's name equals
    wxString MakeUniqueTrackName(const wxString& baseName) const;

    double GetStartTime() const;
    double GetEndTime() const;

    template<typename TrackType = Track>
    TrackIter<TrackType> begin() const
    {
        return MakeIterator<TrackType>(mTracks.begin(), {});
    }
    template<typename TrackType = Track>
    TrackIter<TrackType> end() const
    {
        return MakeIterator<TrackType>(mTracks.end(), {});
    }

    template<typename TrackType = Track>
    TrackIterRange<TrackType> Any() const
    {
        return MakeRange<TrackType>({});
    }
    template<typename TrackType = Track>
    TrackIterRange<TrackType> Selected() const
    {
        return MakeRange<TrackType>(&Track::GetSelected);
    }
    template<typename TrackType = Track>
    TrackIterRange<TrackType> Leaders() const
    {
        return MakeRange<TrackType>(&Track::IsLeader);
    }
    template<typename TrackType = Track>
    TrackIterRange<TrackType> SelectedLeaders() const
    {
        return MakeRange<TrackType>([](const Track* track) { return track->IsLeader() && track->GetSelected(); });
    }

    //! The channel tracks of the track's group: its leader up to the next leader
    template<typename TrackType>
    static TrackIterRange<TrackType> Channels(TrackType* track)
    {
        auto list = track ? track->GetOwner() : nullptr;
        if (!list)
            return { {}, {} };
        auto leader = list->FindLeader(track);
        const auto endIter = list->mTracks.cend();
        auto begin = TrackIter<TrackType>(list->mTracks.cbegin(), leader.GetIterator(), endIter);
        auto stop = leader;
        ++stop;
        auto end = TrackIter<TrackType>(list->mTracks.cbegin(), stop.GetIterator(), endIter);
        return { begin, end };
    }

    //! Appends the track; a list that hands out ids gives it one when asked
    template<typename TrackType>
    std::shared_ptr<TrackType> Add(const std::shared_ptr<TrackType>& track, bool assignIds = true)
    {
        DoAdd(track, assignIds);
        return track;
    }
    //! Inserts before the given leader track (at the end without one)
    template<typename TrackType>
    std::shared_ptr<TrackType> Insert(
        const Track* before, const std::shared_ptr<TrackType>& track, bool assignIds = true)
    {
        DoInsert(before, track, assignIds);
        return track;
    }
    //! Inserts first, always with a new id
    template<typename TrackType>
    std::shared_ptr<TrackType> AddToHead(const std::shared_ptr<TrackType>& track)
    {
        DoAddToHead(track);
        return track;
    }

    //! Moves the other list's tracks to the end of this one; the other ends empty
    void Append(TrackList&& list, bool assignIds = true);
    //! Moves the other list's first track to the end of this one, with a new id
    void AppendFirst(TrackList&& list);

    //! Takes a track of this list out; null for a track of no list. A track of another list is
    //! an InconsistencyException, and nothing changes
    Track::Holder Remove(Track& track);
    //! Takes the first track out without publishing; InconsistencyException when empty
    Track::Holder TakeFirst();
    //! Puts the other list's first track in this track's place with its id; returns the old one.
    //! A track of another list or an empty source is an InconsistencyException, and nothing changes
    Track::Holder ReplaceTrack(const Track& track, TrackList&& with);
    void Clear(bool sendEvent = true);

    bool MoveUp(Track& track);
    bool MoveDown(Track& track);
    //! Moves the groups of the given tracks, in that order, after all the others
    void Permute(const std::vector<Track*>& tracks);
    //! Exchanges the tracks of the two lists; publishes nothing
    void Swap(TrackList& that);

    //! Publishing of the changes tracks make to themselves
    void SelectionEvent(Track& track);
    void DataEvent(const std::shared_ptr<Track>& track, bool allChannels, int code);

private:
    friend class Track;

    template<typename TrackType>
    TrackIter<TrackType> MakeIterator(ListOfTracks::const_iterator iter, TrackIter<Track>::FunctionType predicate) const
    {
        return { mTracks.cbegin(), iter, mTracks.cend(), std::move(predicate) };
    }
    template<typename TrackType>
    TrackIterRange<TrackType> MakeRange(TrackIter<Track>::FunctionType predicate) const
    {
        return { MakeIterator<TrackType>(mTracks.cbegin(), predicate),
            MakeIterator<TrackType>(mTracks.cend(), predicate) };
    }

    bool isNull(const TrackNodePointer& node) const;
    TrackNodePointer NodeOf(ListOfTracks::iterator it) { return { it, &mTracks }; }

    void DoAdd(const Track::Holder& track, bool assignIds);
    void DoInsert(const Track* before, const Track::Holder& track, bool assignIds);
    void DoAddToHead(const Track::Holder& track);
    void SwapNodes(TrackNodePointer s1, TrackNodePointer s2);

    void AdditionEvent(const Track::Holder& track);
    void DeletionEvent(const Track::Holder& track, bool duringReplace);
    void PermutationEvent(const Track::Holder& track);
    void LinkEvent(Track& track);

    ListOfTracks mTracks;
    MarigoldProject* const mOwner;
    const std::thread::id mOwningThread;
    const bool mAssignIds;
};

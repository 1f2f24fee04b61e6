#include "LabelTrack.h"

#include "BasicUI.h"
#include "FileNames.h"
#include "MarigoldProject.h"
#include "ProjectTempo.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <algorithm>
#include <cmath>

#include <wx/log.h>
#include <wx/textbuf.h>

namespace {

// A damaged document may claim any count; room beyond this grows as labels arrive.
constexpr long long MaxReservedLabels = 1 << 16;

XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry readerEntry { "labeltrack",
    [](MarigoldProject& project) -> XMLTagHandler* {
        auto track = TrackList::Get(project).Add(std::make_shared<LabelTrack>());
        track->AttachedTrackObjects::BuildAll();
        return track.get();
    } };

using OnLabelTrackProjectTempoChange = OnProjectTempoChange::Override<LabelTrack>;

} // namespace

template<>
template<>
auto OnLabelTrackProjectTempoChange::Implementation() -> Function
{
    return [](ChannelGroup& group, const std::optional<double>& oldTempo, double newTempo) {
        static_cast<LabelTrack&>(group).OnProjectTempoChange(oldTempo, newTempo);
    };
}

namespace {

OnLabelTrackProjectTempoChange registerOnLabelTrackProjectTempoChange;

//! Times from a document must be finite; others count as unreadable.
bool IsFiniteNumber(const XMLAttributeValueView& value)
{
    double number = 0;
    return value.GetDouble(number) && std::isfinite(number);
}

} // namespace

const TrackTypeInfo& LabelTrack::StaticTypeInfo()
{
    static const TrackTypeInfo info { { wxT("label"), wxT("label"), TranslatableString("label-track", "Label Track") },
        true, &Track::StaticTypeInfo() };
    return info;
}

wxString LabelTrack::DefaultName()
{
    return TranslatableString("label-track", "Labels").TranslatedWxString();
}

LabelTrack* LabelTrack::Create(TrackList& list, const wxString& name)
{
    auto track = std::make_shared<LabelTrack>();
    track->SetName(name);
    return list.Add(track).get();
}

LabelTrack* LabelTrack::Create(TrackList& list)
{
    return Create(list, list.MakeUniqueTrackName(DefaultName()));
}

std::shared_ptr<LabelTrack> LabelTrack::CreateUnattached(TrackList& list)
{
    auto track = std::make_shared<LabelTrack>();
    track->SetName(list.MakeUniqueTrackName(DefaultName()));
    return track;
}

const StandardDirs::FileTypeFilter& LabelTrack::SubRipFileType()
{
    static const StandardDirs::FileTypeFilter type {
        TranslatableString("label-track", "SubRip text file"), wxArrayString(1, wxT("srt")), true
    };
    return type;
}

const StandardDirs::FileTypeFilter& LabelTrack::WebVTTFileType()
{
    static const StandardDirs::FileTypeFilter type {
        TranslatableString("label-track", "WebVTT file"), wxArrayString(1, wxT("vtt")), true
    };
    return type;
}

LabelTrack::LabelTrack() = default;

LabelTrack::LabelTrack(const LabelTrack& orig)
    : UniqueChannelTrack<>(orig)
    , Observer::Publisher<LabelTrackEvent>()
{ }

LabelTrack::~LabelTrack() = default;

const TrackTypeInfo& LabelTrack::GetTypeInfo() const
{
    return StaticTypeInfo();
}

void LabelTrack::PublishEvent(LabelTrackEvent::Type type, const wxString& title, int oldIndex, int newIndex)
{
    Observer::Publisher<LabelTrackEvent>::Publish(
        { type, std::weak_ptr<Track>(shared_from_this()), title, oldIndex, newIndex });
}

std::shared_ptr<LabelTrack> LabelTrack::MakeEmptyCopyOfCommonData() const
{
    auto result = std::make_shared<LabelTrack>();
    result->CopyCommonData(*this);
    return result;
}

void LabelTrack::SetSelected(bool selected)
{
    const bool before = GetSelected();
    Track::SetSelected(selected);
    if (before != GetSelected())
        PublishEvent(LabelTrackEvent::SelectionChanged, {}, -1, -1);
}

Track::Holder LabelTrack::Clone(bool) const
{
    auto result = MakeEmptyCopyOfCommonData();
    result->mLabels.reserve(mLabels.size());
    for (const auto& label : mLabels) {
        LabelStruct copy(label.region, label.title);
        copy.SetSelected(label.GetSelected());
        result->mLabels.push_back(std::move(copy));
    }
    return result;
}

Track::Holder LabelTrack::EmptyCopy() const
{
    return {};
}

size_t LabelTrack::IntervalCount() const
{
    return mLabels.size();
}

std::shared_ptr<WideChannelGroupInterval> LabelTrack::IntervalAt(size_t index) const
{
    if (index >= mLabels.size())
        return {};
    return std::make_shared<Interval>(*this, index);
}

LabelTrack::Interval::Interval(const LabelTrack& track, size_t index)
    : mIndex(index)
    , mTrack(std::static_pointer_cast<const LabelTrack>(track.shared_from_this()))
{ }

LabelTrack::Interval::~Interval() = default;

double LabelTrack::Interval::Start() const
{
    return mTrack->GetLabel(static_cast<int>(mIndex))->GetT0();
}

double LabelTrack::Interval::End() const
{
    return mTrack->GetLabel(static_cast<int>(mIndex))->GetT1();
}

size_t LabelTrack::Interval::ChannelCount() const
{
    return 1;
}

std::shared_ptr<ChannelInterval> LabelTrack::Interval::ChannelAt(size_t index) const
{
    if (index != 0)
        return {};
    return std::make_shared<ChannelInterval>();
}

const LabelStruct* LabelTrack::GetLabelById(int64_t id) const
{
    const int index = GetLabelIndexById(id);
    return index < 0 ? nullptr : &mLabels[static_cast<size_t>(index)];
}

int LabelTrack::GetLabelIndexById(int64_t id) const
{
    const auto found
        = std::find_if(mLabels.begin(), mLabels.end(), [id](const LabelStruct& label) { return label.GetId() == id; });
    return found == mLabels.end() ? -1 : static_cast<int>(found - mLabels.begin());
}

int64_t LabelTrack::AddLabel(const SelectedRegion& region, const wxString& title)
{
    size_t pos = 0;
    while (pos < mLabels.size() && region.Start() > mLabels[pos].GetT0())
        ++pos;
    LabelStruct label(region, title);
    const auto id = label.GetId();
    mLabels.insert(mLabels.begin() + static_cast<std::ptrdiff_t>(pos), std::move(label));
    PublishEvent(LabelTrackEvent::Added, title, -1, static_cast<int>(pos));
    return id;
}

void LabelTrack::SetLabel(size_t index, const LabelStruct& label)
{
    wxASSERT(index < mLabels.size());
    if (index >= mLabels.size())
        mLabels.resize(index + 1);
    mLabels[index] = label;
}

void LabelTrack::DeleteLabel(int index)
{
    wxASSERT(index >= 0 && index < GetNumLabels());
    if (index < 0 || index >= GetNumLabels())
        return;
    const wxString title = mLabels[static_cast<size_t>(index)].title;
    mLabels.erase(mLabels.begin() + index);
    PublishEvent(LabelTrackEvent::Deleted, title, index, -1);
}

void LabelTrack::DeleteLabelById(int64_t id)
{
    const int index = GetLabelIndexById(id);
    if (index >= 0)
        DeleteLabel(index);
}

void LabelTrack::RestoreTimeOrder()
{
    const size_t count = mLabels.size();
    size_t i = 1;
    while (true) {
        while (i < count && mLabels[i - 1].GetT0() <= mLabels[i].GetT0())
            ++i;
        if (i >= count)
            return;
        // Insertion point: after the last label that does not start later, so equal starts keep their order
        size_t j = i - 1;
        while (j > 0 && mLabels[j - 1].GetT0() > mLabels[i].GetT0())
            --j;
        std::rotate(mLabels.begin() + static_cast<std::ptrdiff_t>(j), mLabels.begin() + static_cast<std::ptrdiff_t>(i),
            mLabels.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        PublishEvent(LabelTrackEvent::Reordered, mLabels[j].title, static_cast<int>(i), static_cast<int>(j));
    }
}

void LabelTrack::WriteXML(XMLWriter& writer) const
{
    writer.StartTag(wxT("labeltrack"));
    WriteCommonXMLAttributes(writer);
    writer.WriteAttr(wxT("numlabels"), GetNumLabels());
    for (const auto& label : mLabels) {
        writer.StartTag(wxT("label"));
        label.region.WriteAttributes(writer, "t", "t1");
        writer.WriteAttr(wxT("title"), label.title);
        writer.WriteAttr(wxT("isSelected"), label.GetSelected());
        writer.EndTag(wxT("label"));
    }
    writer.EndTag(wxT("labeltrack"));
}

bool LabelTrack::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag == "labeltrack") {
        for (const auto& [attr, value] : attrs) {
            if (HandleCommonXMLAttribute(attr, value))
                continue;
            long long count = 0;
            if (attr == "numlabels" && value.GetLongLong(count)) {
                if (count < 0) {
                    wxLogWarning(wxT("Project shows negative number of labels: %lld"), count);
                    return false;
                }
                mLabels.clear();
                mLabels.reserve(static_cast<size_t>(std::min(count, MaxReservedLabels)));
            }
        }
        return true;
    }
    if (tag == "label") {
        SelectedRegion region;
        wxString title;
        bool selected = false;
        for (const auto& [attr, value] : attrs) {
            const bool isRegionAttribute = attr == "t" || attr == "t1" || attr == "selLow" || attr == "selHigh";
            if (isRegionAttribute) {
                if (IsFiniteNumber(value))
                    region.ReadAttribute(attr, value, "t", "t1");
            } else if (attr == "title")
                title = value.ToWString();
            else if (attr == "isSelected")
                value.GetBool(selected);
        }
        LabelStruct label(region, title);
        label.SetSelected(selected);
        mLabels.push_back(std::move(label));
        return true;
    }
    return false;
}

XMLTagHandler* LabelTrack::HandleXMLChild(const std::string_view& tag)
{
    return tag == "label" ? this : nullptr;
}

void LabelTrack::WriteToTextFile(wxTextBuffer& file, LabelFileFormat format) const
{
    if (format == LabelFileFormat::WebVTT) {
        file.AddLine(wxT("WEBVTT"));
        file.AddLine(wxString {});
    }
    int index = 0;
    for (const auto& label : mLabels)
        label.WriteToTextFile(file, format, index++);
}

void LabelTrack::ReadFromTextFile(const wxTextBuffer& file, LabelFileFormat format)
{
    if (format == LabelFileFormat::WebVTT) {
        BasicUI::MessageBox(TranslatableString("label-track", "Importing WebVTT files is not currently supported."));
        return;
    }
    const int count = static_cast<int>(file.GetLineCount());
    mLabels.clear();
    mLabels.reserve(static_cast<size_t>(count));
    bool failed = false;
    int index = 0;
    while (index < count) {
        try {
            mLabels.push_back(LabelStruct::ReadFromTextFile(file, index, format));
        } catch (const LabelStruct::BadFormatException&) {
            failed = true;
        }
    }
    if (failed)
        BasicUI::MessageBox(TranslatableString("label-track", "One or more saved labels could not be read."));
    RestoreTimeOrder();
}

#include "mg3wrap/internal/trackcolor.h"


#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

using namespace mg::mg3;

namespace {
constexpr int COLORS_COUNT = 9;

uint64_t& rotation()
{
    static uint64_t counter = 0;
    return counter;
}

const AttachedTrackObjects::RegisteredFactory keyTrackColor { [](Track& track) {
    return std::make_shared<TrackColor>(track.shared_from_this());
} };
} // namespace

TrackColor& TrackColor::Get(Track& track)
{
    return track.AttachedTrackObjects::Get<TrackColor>(keyTrackColor);
}

const TrackColor& TrackColor::Get(const Track& track)
{
    return Get(const_cast<Track&>(track));
}

TrackColor::TrackColor(const std::shared_ptr<Track>& track)
    : m_track(track)
{
    // A track that already has an id is a copy (undo, clipboard): CopyTo gives it its colour.
    if (track && track->GetId() == -1) {
        assignNextColor();
    }
}

void TrackColor::assignNextColor()
{
    uint64_t& counter = rotation();
    m_colorIndex = static_cast<int>((counter + 1) % COLORS_COUNT) + 1;
    ++counter;
}

void TrackColor::setRotation(uint64_t value)
{
    rotation() = value;
}

void TrackColor::CopyTo(Track& track) const
{
    Get(track).m_colorIndex = m_colorIndex;
    // The next new track continues after the copied colour.
    if (m_colorIndex >= 1) {
        rotation() = static_cast<uint64_t>(m_colorIndex - 1);
    }
}

void TrackColor::Reparent(const std::shared_ptr<Track>& parent)
{
    m_track = parent;
}

void TrackColor::WriteXMLAttributes(XMLWriter& writer) const
{
    writer.WriteAttr("colorindex", m_colorIndex);
}

bool TrackColor::HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView)
{
    if (attr != "colorindex") {
        return false;
    }
    long long value = 0;
    if (valueView.GetLongLong(value)) {
        m_colorIndex = static_cast<int>(value);
    }
    return true;
}

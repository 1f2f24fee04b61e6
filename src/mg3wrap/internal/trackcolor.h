#pragma once

#include <cstdint>
#include <memory>

#include "Track.h"

namespace mg::mg3 {
// The palette index of a track's colour, saved as the track attribute "colorindex". 0 means none
// assigned; new tracks take 1 to 9 in a rotation shared by every project of the process. Main
// thread.
class TrackColor final : public TrackAttachment
{
public:
    static TrackColor& Get(Track& track);
    static const TrackColor& Get(const Track& track);

    explicit TrackColor(const std::shared_ptr<Track>& track);

    int colorIndex() const { return m_colorIndex; }
    // Unchecked: whoever shows the colour maps it into the palette.
    void setColorIndex(int index) { m_colorIndex = index; }
    void assignNextColor();

    static void setRotation(uint64_t value);

    void CopyTo(Track& track) const override;
    void Reparent(const std::shared_ptr<Track>& parent) override;
    void WriteXMLAttributes(XMLWriter& writer) const override;
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView) override;

private:
    std::weak_ptr<Track> m_track;
    int m_colorIndex = 0;
};
} // namespace mg::mg3

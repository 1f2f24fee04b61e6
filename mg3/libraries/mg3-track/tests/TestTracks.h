#pragma once

// Small concrete tracks for the track-model tests: the track classes of the engine are abstract.

#include "Track.h"
#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

#include <memory>
#include <utility>
#include <vector>

namespace testtracks {

class Interval final : public WideChannelGroupInterval
{
public:
    Interval(double start, double end)
        : mStart { start }
        , mEnd { end }
    { }
    double Start() const override { return mStart; }
    double End() const override { return mEnd; }
    size_t ChannelCount() const override { return 0; }
    std::shared_ptr<ChannelInterval> ChannelAt(size_t) const override { return {}; }

private:
    double mStart;
    double mEnd;
};

//! A one-channel track whose content is a list of intervals; written as a "testtrack" element
class TestTrack : public UniqueChannelTrack<>
{
public:
    TestTrack() = default;
    explicit TestTrack(const wxString& name) { SetName(name); }
    TestTrack(const TestTrack& other)
        : UniqueChannelTrack<>(other)
        , intervals { other.intervals }
    { }

    static const TrackTypeInfo& StaticTypeInfo()
    {
        static const TrackTypeInfo info { { "test", "test", TranslatableString { "track", "Test Track" } }, true,
            &Track::StaticTypeInfo() };
        return info;
    }
    const TrackTypeInfo& GetTypeInfo() const override { return StaticTypeInfo(); }

    Holder MakePasteTarget(MarigoldProject&, TrackList& list) const override
    {
        return list.Add(std::make_shared<TestTrack>());
    }
    Holder Cut(double, double) override { return std::make_shared<TestTrack>(); }
    Holder Copy(double, double, bool) const override { return std::make_shared<TestTrack>(); }
    void Clear(double, double) override { }
    void Paste(double, const Track&) override { }
    void Silence(double, double) override { }
    void InsertSilence(double, double) override { }
    Holder Clone(bool) const override { return std::make_shared<TestTrack>(*this); }
    Holder EmptyCopy() const override
    {
        auto copy = std::make_shared<TestTrack>(*this);
        copy->intervals.clear();
        return copy;
    }

    void WriteXML(XMLWriter& writer) const override
    {
        writer.StartTag("testtrack");
        WriteCommonXMLAttributes(writer);
        writer.EndTag("testtrack");
    }
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        if (tag != "testtrack")
            return false;
        for (const auto& [name, value] : attrs)
            HandleCommonXMLAttribute(name, value);
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return nullptr; }

    void ShiftBy(double, double) override { }
    void MoveTo(double) override { }
    size_t IntervalCount() const override { return intervals.size(); }
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t index) const override
    {
        ++intervalAtCalls;
        return std::make_shared<Interval>(intervals[index].first, intervals[index].second);
    }

    std::vector<std::pair<double, double>> intervals;
    mutable int intervalAtCalls = 0;
};

//! A track of another class in the chain, to tell type tests apart
class OtherTrack final : public TestTrack
{
public:
    using TestTrack::TestTrack;
    static const TrackTypeInfo& StaticTypeInfo()
    {
        static const TrackTypeInfo info { { "other", "other", TranslatableString { "track", "Other Track" } }, true,
            &TestTrack::StaticTypeInfo() };
        return info;
    }
    const TrackTypeInfo& GetTypeInfo() const override { return StaticTypeInfo(); }
    Holder Clone(bool) const override { return std::make_shared<OtherTrack>(*this); }
};

//! One of several channels owned by a WideTrack
class WideChannel final : public Channel
{
public:
    explicit WideChannel(ChannelGroup& group)
        : mGroup { group }
    { }

protected:
    ChannelGroup& OwningGroup() override { return mGroup; }

private:
    ChannelGroup& mGroup;
};

//! A track of any number of channels, each a separate object
class WideTrack final : public TestTrack
{
public:
    //! copyChannels: the channel count of empty copies, the same when negative
    explicit WideTrack(size_t channelCount, int copyChannels = -1)
        : mCopyChannels { copyChannels }
    {
        for (size_t i = 0; i < channelCount; ++i)
            mChannels.push_back(std::make_shared<WideChannel>(*this));
    }
    WideTrack(const WideTrack& other)
        : TestTrack(other)
        , mCopyChannels { other.mCopyChannels }
    {
        for (size_t i = 0; i < other.mChannels.size(); ++i)
            mChannels.push_back(std::make_shared<WideChannel>(*this));
    }
    size_t ChannelCount() const override { return mChannels.size(); }
    std::shared_ptr<Channel> ChannelAt(size_t index) const override
    {
        return index < mChannels.size() ? mChannels[index] : nullptr;
    }
    Holder Clone(bool) const override { return std::make_shared<WideTrack>(*this); }
    Holder EmptyCopy() const override
    {
        if (mCopyChannels < 0)
            return std::make_shared<WideTrack>(*this);
        auto copy = std::make_shared<WideTrack>(static_cast<size_t>(mCopyChannels));
        copy->CopyCommonData(*this);
        return copy;
    }

private:
    int mCopyChannels;
    std::vector<std::shared_ptr<WideChannel>> mChannels;
};

} // namespace testtracks

#include "SampleTrack.h"

#include "IniSettings.h"
#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

namespace {

//! The least a writable sample track must be: no content, one channel
class TestSampleTrack final : public WritableSampleTrack
{
public:
    TestSampleTrack() = default;
    TestSampleTrack(const TestSampleTrack&) = default;

    Holder MakePasteTarget(MarigoldProject&, TrackList&) const override { return {}; }
    Holder Cut(double, double) override { return {}; }
    Holder Copy(double, double, bool) const override { return {}; }
    void Clear(double, double) override { }
    void Paste(double, const Track&) override { }
    void Silence(double, double) override { }
    void InsertSilence(double, double) override { }
    Holder Clone(bool) const override { return std::make_shared<TestSampleTrack>(*this); }
    Holder EmptyCopy() const override { return {}; }
    void WriteXML(XMLWriter&) const override { }
    bool HandleXMLTag(const std::string_view&, const AttributesList&) override { return false; }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return nullptr; }

    void ShiftBy(double, double) override { }
    void MoveTo(double) override { }
    size_t ChannelCount() const override { return 1; }
    size_t IntervalCount() const override { return 0; }
    std::shared_ptr<::Channel> ChannelAt(size_t) const override { return {}; }
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t) const override { return {}; }

    sampleFormat GetSampleFormat() const override { return floatSample; }

    AudioGraph::ChannelType GetChannelType() const override { return AudioGraph::MonoChannel; }
    size_t NChannels() const override { return 1; }
    float GetChannelGain(int) const override { return 1.0f; }
    bool ReadSamples(size_t, size_t, const samplePtr[], sampleFormat, sampleCount, size_t, bool, fillFormat, bool,
        sampleCount*) const override
    {
        return false;
    }
    double GetStartTime() const override { return 0.0; }
    double GetEndTime() const override { return 0.0; }
    double GetRate() const override { return 44100.0; }
    sampleFormat GetWidestFormat() const override { return floatSample; }
    bool HasTrivialGainEnvelope() const override { return true; }
    void GetEnvelopeValues(double*, size_t, double, bool) const override { }
    const ChannelGroup* GetChannelGroup() const override { return this; }
    bool GetSolo() const override { return PlayableTrack::GetSolo(); }
    bool GetMute() const override { return PlayableTrack::GetMute(); }

    bool Append(size_t, constSamplePtr, sampleFormat, size_t, unsigned int, sampleFormat) override { return false; }
    void Flush() override { }
    void RepairChannels() override { }
    long long GetTrackId() const override { return GetId(); }
};

} // namespace

TEST(PlayableTrack, MuteAndSoloAreWrittenAndReadAsAttributes)
{
    TestSampleTrack track;
    EXPECT_FALSE(track.GetMute());
    EXPECT_FALSE(track.GetSolo());
    XMLStringWriter writer;
    writer.StartTag("t");
    track.WriteXMLAttributes(writer);
    writer.EndTag("t");
    EXPECT_NE(writer.Find("mute=\"0\" solo=\"0\""), wxNOT_FOUND) << writer;

    struct Case
    {
        const char* name;
        XMLAttributeValueView value;
        bool taken;
        bool solo;
    };
    const Case cases[] = {
        { "solo", XMLAttributeValueView { 2LL }, true, true },
        { "solo", XMLAttributeValueView { std::string_view { "0" } }, true, false },
        { "solo", XMLAttributeValueView { std::string_view { "yes" } }, false, true },
        { "Solo", XMLAttributeValueView { 0LL }, false, true },
    };
    track.StoreSolo(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        track.StoreSolo(true);
        EXPECT_EQ(track.HandleXMLAttribute(c.name, c.value), c.taken);
        EXPECT_EQ(track.GetSolo(), c.solo);
    }
    EXPECT_TRUE(track.HandleXMLAttribute("mute", XMLAttributeValueView { std::string_view { "1" } }));
    EXPECT_TRUE(track.GetMute());
    EXPECT_FALSE(track.HandleXMLAttribute("Mute", XMLAttributeValueView { 0LL }));
}

TEST(PlayableTrack, ChangesArePublishedOnce)
{
    auto list = TrackList::Create(nullptr);
    auto track = list->Add(std::make_shared<TestSampleTrack>());
    std::vector<TrackListEvent> events;
    auto subscription = list->Subscribe([&](const TrackListEvent& e) { events.push_back(e); });

    track->SetMute(true);
    track->SetMute(true);
    track->SetSolo(true);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.mType, TrackListEvent::TrackDataChanged);
        EXPECT_EQ(e.mExtra, -1);
    }
    events.clear();
    track->StoreMute(false);
    EXPECT_TRUE(events.empty());
}

TEST(PlayableTrack, CopiesOwnTheirFlags)
{
    auto source = std::make_shared<TestSampleTrack>();
    source->SetMute(true);
    const SampleTrack& sampleTrack = *source;
    EXPECT_TRUE(sampleTrack.GetMute());
    auto copy = std::static_pointer_cast<PlayableTrack>(source->Duplicate());
    EXPECT_TRUE(copy->GetMute());
    copy->SetMute(false);
    EXPECT_TRUE(source->GetMute());
}

TEST(SampleTrack, TypeChain)
{
    TestSampleTrack track;
    Track* generic = &track;
    EXPECT_NE(TrackCast<AudioTrack*>(generic), nullptr);
    EXPECT_NE(TrackCast<PlayableTrack*>(generic), nullptr);
    EXPECT_NE(TrackCast<SampleTrack*>(generic), nullptr);
    EXPECT_NE(TrackCast<WritableSampleTrack*>(generic), nullptr);
    EXPECT_EQ(WritableSampleTrack::StaticTypeInfo().base, &SampleTrack::StaticTypeInfo());
    EXPECT_EQ(SampleTrack::StaticTypeInfo().base, &PlayableTrack::StaticTypeInfo());
    EXPECT_EQ(PlayableTrack::StaticTypeInfo().base, &AudioTrack::StaticTypeInfo());
    EXPECT_EQ(AudioTrack::StaticTypeInfo().base, &Track::StaticTypeInfo());
    EXPECT_FALSE(AudioTrack::StaticTypeInfo().IsBaseOf(Track::StaticTypeInfo()));
    EXPECT_FALSE(PlayableTrack::StaticTypeInfo().concrete);
    EXPECT_TRUE(SampleTrack::StaticTypeInfo().concrete);
    EXPECT_EQ(WritableSampleTrack::StaticTypeInfo().shortName, "writable-sample");
    EXPECT_STREQ(SampleTrack::StaticTypeInfo().displayName.context(), "sample-track");
}

TEST(PlayableTrack, SoloBehaviourDefaultsToMulti)
{
    testsupport::InstalledIniSettings settings;
    EXPECT_EQ(SoloBehaviorSetting.ReadEnum(), SoloMulti);
    settings.Store().Write("/GUI/Solo", wxString("Simple"));
    EXPECT_EQ(SoloBehaviorSetting.ReadEnum(), SoloSimple);
}

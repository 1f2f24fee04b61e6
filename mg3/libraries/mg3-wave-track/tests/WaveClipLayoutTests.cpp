// Channel layout, listeners and the "waveclip" document element.
#include "ClipTestSupport.h"
#include "TestChecks.h"

#include "Envelope.h"
#include "WaveClipChannel.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct ListenerLog
{
    int changed = 0, invalidated = 0, clones = 0, swaps = 0, joins = 0;
    std::vector<size_t> erased;
    std::string attribute;
};

ListenerLog& Log()
{
    static ListenerLog log;
    return log;
}

class RecordingListener final : public WaveClipListener
{
public:
    std::unique_ptr<WaveClipListener> Clone() const override
    {
        ++Log().clones;
        return std::make_unique<RecordingListener>(*this);
    }
    void MarkChanged() noexcept override { ++Log().changed; }
    void Invalidate() override { ++Log().invalidated; }
    void WriteXMLAttributes(XMLWriter& writer) const override { writer.WriteAttr(wxT("recorded"), wxT("yes")); }
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& value) override
    {
        if (attr != "recorded")
            return false;
        Log().attribute = value.ToString();
        return true;
    }
    void MakeStereo(WaveClipListener&&, bool) override { ++Log().joins; }
    void SwapChannels() override { ++Log().swaps; }
    void Erase(size_t index) override { Log().erased.push_back(index); }
};

const WaveClip::ListenerRegistration sRecording { [](WaveClip&) { return std::make_unique<RecordingListener>(); } };

class WaveClipLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { Log() = {}; }
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();

    std::shared_ptr<WaveClip> Mono(size_t n, int from = 1) { return MakeClip(factory, { GridRamp(n, from) }); }
    std::shared_ptr<WaveClip> Stereo(size_t n) { return MakeClip(factory, { GridRamp(n, 1), GridRamp(n, 20000) }); }
    RecordingListener& Listen(WaveClip& clip) { return clip.Attachments::Get<RecordingListener>(sRecording.Key()); }
    bool HasListener(WaveClip& clip) { return clip.Attachments::Find(sRecording.Key()) != nullptr; }
};

std::string WriteChannel(const WaveClip& clip, size_t channel)
{
    XMLStringWriter writer;
    clip.WriteXML(channel, writer);
    return writer.ToStdString();
}

struct ReadResult
{
    bool accepted;
    std::shared_ptr<WaveClip> clip;
};

ReadResult ReadClip(const SampleBlockFactoryPtr& factory, const std::string& xml)
{
    auto clip = std::make_shared<WaveClip>(1, factory, floatSample, 1000);
    XMLFileReader reader;
    const bool accepted = reader.ParseString(clip.get(), wxString::FromUTF8(xml));
    return { accepted, clip };
}
} // namespace

TEST_F(WaveClipLayoutTest, ListenersAreClonedToldOfChangesAndOfferedAttributes)
{
    auto clip = Mono(100);
    Listen(*clip);
    WaveClip copy(*clip, factory, true, false);
    EXPECT_EQ(Log().clones, 1);
    EXPECT_TRUE(HasListener(copy));

    const int before = Log().changed;
    clip->InsertSilence(0.05, 0.01);
    clip->ShiftBy(1);
    EXPECT_EQ(Log().changed, before + 2);
    clip->SetTrimLeft(0.01);
    clip->SetCentShift(3);
    EXPECT_EQ(Log().changed, before + 2);
    clip->Resample(2000);
    EXPECT_EQ(Log().invalidated, 1);

    const auto xml = WriteChannel(*clip, 0);
    EXPECT_NE(xml.find("recorded=\"yes\""), std::string::npos);
    auto read = ReadClip(factory, xml);
    EXPECT_TRUE(read.accepted);
    EXPECT_EQ(Log().attribute, ""); // a fresh clip has no listener yet: the attribute is ignored
    auto target = std::make_shared<WaveClip>(1, factory, floatSample, 1000);
    Listen(*target);
    XMLFileReader reader;
    EXPECT_TRUE(reader.ParseString(target.get(), wxString::FromUTF8(xml)));
    EXPECT_EQ(Log().attribute, "yes");
}

TEST_F(WaveClipLayoutTest, MakeStereoJoinsListenersAndCutLines)
{
    auto left = Mono(1000);
    auto right = Mono(1000, 5000);
    Listen(*left);
    for (auto* clip : { left.get(), right.get() }) {
        clip->ClearAndAddCutLine(0.5, 0.6);
        clip->ClearAndAddCutLine(0.2, 0.3);
    }
    const auto rightAudible = Audible(*right);
    left->MakeStereo(std::move(*right), true);
    EXPECT_TRUE(left->CheckStrongInvariants());
    EXPECT_EQ(left->ChannelCount(), 2u);
    EXPECT_EQ(Audible(*left, 1), rightAudible);
    // The clip and both cut lines carry the listener; the second clip's were made to be joined
    EXPECT_EQ(Log().joins, 3);
    ASSERT_EQ(left->NumCutLines(), 2u);
    for (const auto& cutLine : left->GetCutLines())
        EXPECT_EQ(cutLine->ChannelCount(), 2u);
    left->ExpandCutLine(0.2);
    left->ExpandCutLine(0.5);
    EXPECT_EQ(left->GetNumSamples(), 1000);
    EXPECT_EQ(Audible(*left, 1), GridRamp(1000, 5000));
}

TEST_F(WaveClipLayoutTest, SplitSwapDiscardAndDuplicate)
{
    auto clip = Stereo(1000);
    clip->SetGroupId(7);
    clip->SetName(wxT("take"));
    clip->SetTrimLeft(0.1);
    clip->ClearAndAddCutLine(0.5, 0.6);
    Listen(*clip);
    const auto leftAudible = Audible(*clip, 0), rightAudible = Audible(*clip, 1);
    const auto oldId = clip->GetId();

    auto copy = std::make_shared<WaveClip>(*clip, factory, true, false);
    copy->SwapChannels();
    EXPECT_EQ(Audible(*copy, 0), rightAudible);
    EXPECT_EQ(Log().swaps, 1);

    auto second = clip->SplitChannels();
    EXPECT_NE(clip->GetId(), oldId);
    EXPECT_NE(second->GetId(), clip->GetId());
    EXPECT_EQ(second->GetGroupId(), 7);
    EXPECT_EQ(second->GetName(), wxT("take"));
    EXPECT_DOUBLE_EQ(second->GetTrimLeft(), 0.1);
    EXPECT_EQ(Audible(*clip), leftAudible);
    EXPECT_EQ(Audible(*second), rightAudible);
    EXPECT_EQ(clip->GetCutLines()[0]->ChannelCount(), 1u);
    EXPECT_EQ(second->GetCutLines()[0]->ChannelCount(), 1u);
    EXPECT_EQ(Log().erased, (std::vector<size_t> { 0, 1 }));

    auto stereo = Stereo(10);
    const auto* first = stereo->GetSequence(0);
    stereo->DuplicateChannelToStereo();
    EXPECT_EQ(stereo->GetSequence(0), first);
    clip->DuplicateChannelToStereo();
    EXPECT_EQ(Audible(*clip, 1), leftAudible);
    EXPECT_EQ(clip->GetCutLines()[0]->ChannelCount(), 2u);
}

TEST_F(WaveClipLayoutTest, MixToMonoReportsProgressAndKeepsCutLinesExpandable)
{
    auto clip = Stereo(2500);
    const auto l = Audible(*clip, 0), r = Audible(*clip, 1);
    std::vector<double> progress;
    ASSERT_TRUE(clip->MixToMono([&](double f) { progress.push_back(f); }, [] { return false; }));
    EXPECT_EQ(progress, (std::vector<double> { 0.4096, 0.8192, 1.0 }));
    const auto mixed = Audible(*clip);
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_FLOAT_EQ(mixed[i], (l[i] + r[i]) * 0.5f);

    auto mono = Mono(10);
    bool called = false;
    EXPECT_TRUE(mono->MixToMono([&](double) { called = true; }, [&] { return called = true; }));
    EXPECT_FALSE(called);

    auto cancelled = Stereo(2500);
    EXPECT_FALSE(cancelled->MixToMono({}, [] { return true; }));
    EXPECT_EQ(cancelled->ChannelCount(), 2u);

    auto withCut = Stereo(1000);
    withCut->ClearAndAddCutLine(0.5, 0.6);
    ASSERT_TRUE(withCut->MixToMono({}, {}));
    EXPECT_EQ(withCut->GetCutLines()[0]->ChannelCount(), 1u);
    EXPECT_TRUE(withCut->CheckStrongInvariants());
    withCut->ExpandCutLine(0.5);
    EXPECT_EQ(withCut->NumCutLines(), 0u);
    EXPECT_EQ(withCut->GetNumSamples(), 1000);
}

TEST_F(WaveClipLayoutTest, StereoClipsRoundTripAsTwoElementsWithTheirCutLines)
{
    auto clip = Stereo(1000);
    clip->SetSequenceStartTime(1.25);
    clip->SetTrimRight(0.05);
    clip->SetName(wxT("a <b> & \"c\""));
    clip->SetCentShift(-30);
    clip->SetGroupId(3);
    clip->SetColorIndex(2);
    clip->SetSelected(true);
    clip->SetRawAudioTempo(98.5);
    clip->ClearAndAddCutLine(1.5, 1.6);
    clip->GetEnvelope().InsertOrReplace(0.3, 0.5);

    std::vector<std::shared_ptr<WaveClip>> channels;
    for (size_t ii = 0; ii < 2; ++ii) {
        const auto xml = WriteChannel(*clip, ii);
        auto read = ReadClip(factory, xml);
        ASSERT_TRUE(read.accepted);
        const auto& c = *read.clip;
        EXPECT_EQ(c.ChannelCount(), 1u);
        EXPECT_DOUBLE_EQ(c.GetSequenceStartTime(), 1.25);
        EXPECT_DOUBLE_EQ(c.GetTrimRight(), 0.05);
        EXPECT_EQ(c.GetName(), clip->GetName());
        EXPECT_EQ(c.GetCentShift(), -30);
        EXPECT_EQ(c.GetGroupId(), 3);
        EXPECT_EQ(c.GetColorIndex(), 2);
        EXPECT_TRUE(c.GetSelected());
        EXPECT_EQ(c.GetRawAudioTempo(), 98.5);
        EXPECT_FALSE(c.GetClipTempo());
        EXPECT_EQ(c.GetEnvelope().GetNumberOfPoints(), clip->GetEnvelope().GetNumberOfPoints());
        EXPECT_EQ(Audible(c), Audible(*clip, ii));
        ASSERT_EQ(c.NumCutLines(), 1u);
        EXPECT_NE(c.GetCutLines()[0]->GetId(), clip->GetCutLines()[0]->GetId());
        EXPECT_DOUBLE_EQ(c.GetCutLines()[0]->GetSequenceStartTime(), clip->GetCutLines()[0]->GetSequenceStartTime());
        // Written again, the element is the same
        EXPECT_EQ(WriteChannel(c, 0), xml);
        channels.push_back(read.clip);
    }
    // Joined again as the wave track does on reading, the cut line keeps both channels
    channels[0]->MakeStereo(std::move(*channels[1]), true);
    channels[0]->ExpandCutLine(1.5);
    EXPECT_EQ(Audible(*channels[0], 1), GridRamp(950, 20000));
}

TEST_F(WaveClipLayoutTest, AnEmptiedClipIsSavedWithItsCutLines)
{
    auto clip = Mono(1000);
    clip->ClearAndAddCutLine(0.0, 1.0);
    EXPECT_EQ(clip->GetTotalSamples(), 0);
    const auto xml = WriteChannel(*clip, 0);
    auto read = ReadClip(factory, xml);
    ASSERT_TRUE(read.accepted);
    ASSERT_EQ(read.clip->NumCutLines(), 1u);
    read.clip->ExpandCutLine(0.0);
    EXPECT_EQ(Audible(*read.clip), GridRamp(1000));

    WaveClip nothing(1, factory, floatSample, 1000);
    EXPECT_EQ(WriteChannel(nothing, 0), "");
}

TEST_F(WaveClipLayoutTest, ValuesReadFromTheDocument)
{
    struct Case
    {
        std::string attributes;
        bool accepted;
        std::function<void(const WaveClip&)> check;
    };
    const Case cases[] = {
        { R"(rawAudioTempo="0")", true, [](const WaveClip& c) { EXPECT_FALSE(c.GetRawAudioTempo()); } },
        { R"(rawAudioTempo="-3")", true, [](const WaveClip& c) { EXPECT_EQ(c.GetRawAudioTempo(), -3); } },
        { R"(centShift="150.7")", true, [](const WaveClip& c) { EXPECT_EQ(c.GetCentShift(), 150); } },
        { R"(centShift="5000")", true, [](const WaveClip& c) { EXPECT_EQ(c.GetCentShift(), 5000); } },
        { R"(centShift="1e300")", false, {} },
        { R"(colorindex="blue" offset="2")", true,
            [](const WaveClip& c) {
                EXPECT_EQ(c.GetColorIndex(), 0);
                EXPECT_EQ(c.GetSequenceStartTime(), 2);
            } },
        { R"(offset="soon")", false, {} },
        { R"(trimLeft="-4")", true, [](const WaveClip& c) { EXPECT_EQ(c.GetTrimLeft(), 0); } },
        { R"(clipStretchRatio="0")", false, {} },
        { R"(clipStretchRatio="-1")", false, {} },
        { R"(clipStretchRatio="nan")", false, {} },
        { R"(clipStretchRatio="2.5")", true, [](const WaveClip& c) { EXPECT_EQ(c.GetClipStretchRatio(), 2.5); } },
        { R"(isSelected="maybe" unknown="x")", true, [](const WaveClip& c) { EXPECT_FALSE(c.GetSelected()); } },
        { R"(groupId="x")", false, {} },
    };
    for (const auto& c : cases) {
        auto read = ReadClip(factory, "<waveclip " + c.attributes + "><sequence/></waveclip>");
        EXPECT_EQ(read.accepted, c.accepted) << c.attributes;
        if (c.check)
            c.check(*read.clip);
        EXPECT_EQ(read.clip->ChannelCount(), 1u) << c.attributes;
    }

    // A document cut short inside the sequence: the clip is still safe to edit and write
    const auto stored = GridRamp(1500);
    auto block = factory->Create(AsSamples(stored), stored.size(), floatSample);
    auto shortened = ReadClip(factory,
        R"(<waveclip offset="0.5"><sequence maxsamples="1024" numsamples="1607"><waveblock start="0" blockid=")"
            + std::to_string(block->GetBlockId()) + R"("/><waveblock sta)");
    EXPECT_FALSE(shortened.accepted);
    const double start = shortened.clip->GetPlayStartTime(), end = shortened.clip->GetPlayEndTime();
    shortened.clip->ClearAndAddCutLine(start, (start + end) / 2);
    shortened.clip->InsertSilence(start, 0.01);
    for (size_t ii = 0; ii < shortened.clip->ChannelCount(); ++ii)
        EXPECT_TRUE(shortened.clip->GetSequence(ii)->ConsistencyCheck(wxT("cut short"), false));
    WriteChannel(*shortened.clip, 0);

    // Without a "sequence" child the clip keeps one empty channel rather than none
    auto bare = ReadClip(factory, R"(<waveclip offset="1"/>)");
    EXPECT_EQ(bare.clip->ChannelCount(), 1u);
    EXPECT_TRUE(bare.clip->CheckStrongInvariants());
    EXPECT_EQ(bare.clip->GetNumSamples(), 0);
}

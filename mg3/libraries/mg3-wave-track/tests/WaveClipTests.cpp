#include "ClipTestSupport.h"
#include "TestChecks.h"

#include "Envelope.h"
#include "InconsistencyException.h"
#include "MarigoldException.h"
#include "WaveClipChannel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class WaveClipTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();

    std::shared_ptr<WaveClip> Mono(size_t n, int from = 1, int rate = 1000)
    {
        return MakeClip(factory, { GridRamp(n, from) }, rate);
    }
    std::shared_ptr<WaveClip> Stereo(size_t n)
    {
        return MakeClip(factory, { GridRamp(n, 1), GridRamp(n, 20000) });
    }
};

std::vector<float> Slice(const std::vector<float>& v, size_t from, size_t to)
{
    return { v.begin() + from, v.begin() + to };
}
} // namespace

TEST_F(WaveClipTest, ANewClipFollowsTheTempoWithRatioOne)
{
    WaveClip clip(1, factory, floatSample, 44100);
    EXPECT_EQ(clip.GetStretchRatio(), 1.0);
    EXPECT_TRUE(clip.GetStretchToMatchProjectTempo());
    EXPECT_EQ(clip.GetGroupId(), -1);
    EXPECT_EQ(clip.GetSampleFormats(), SampleFormats(int16Sample, floatSample));
    WaveClip second(1, factory, floatSample, 44100);
    EXPECT_GT(second.GetId(), clip.GetId());
}

TEST_F(WaveClipTest, TempoChangesStretchOnlyClipsThatFollowThem)
{
    // Without an old tempo the raw and clip tempos become the new one: the ratio stays
    auto clip = Mono(1000);
    clip->OnProjectTempoChange({}, 120);
    EXPECT_EQ(clip->GetRawAudioTempo(), 120);
    EXPECT_EQ(clip->GetClipTempo(), 120);
    EXPECT_EQ(clip->GetStretchRatio(), 1.0);

    clip->SetSequenceStartTime(1.0);
    clip->SetTrimLeft(0.1);
    clip->SetTrimRight(0.2);
    std::vector<double> published;
    auto sub = static_cast<Observer::Publisher<StretchRatioChange>&>(*clip).Subscribe(
        [&](const StretchRatioChange& m) { published.push_back(m.newValue); });
    clip->OnProjectTempoChange(120, 60);
    EXPECT_DOUBLE_EQ(clip->GetSequenceStartTime(), 2.0);
    EXPECT_DOUBLE_EQ(clip->GetTrimLeft(), 0.2);
    EXPECT_DOUBLE_EQ(clip->GetTrimRight(), 0.4);
    EXPECT_DOUBLE_EQ(clip->GetStretchRatio(), 2.0);
    EXPECT_EQ(published, std::vector<double> { 2.0 });

    auto fixed = Mono(1000);
    fixed->SetStretchToMatchProjectTempo(false);
    fixed->SetSequenceStartTime(1.0);
    auto sub2 = static_cast<Observer::Publisher<StretchRatioChange>&>(*fixed).Subscribe(
        [&](const StretchRatioChange& m) { published.push_back(m.newValue); });
    const double ratioBefore = fixed->GetStretchRatio();
    fixed->OnProjectTempoChange(120, 60);
    EXPECT_DOUBLE_EQ(fixed->GetPlayStartTime(), 2.0);
    EXPECT_EQ(fixed->GetStretchRatio(), ratioBefore);
    EXPECT_EQ(published.size(), 1u);

    // Switching the flag never changes the effective ratio
    for (bool value : { false, true, false }) {
        const double before = clip->GetStretchRatio();
        clip->SetStretchToMatchProjectTempo(value);
        EXPECT_EQ(clip->GetStretchRatio(), before);
    }
}

TEST_F(WaveClipTest, CentShiftRangeAndEvents)
{
    auto clip = Mono(10);
    std::vector<int> heard;
    auto sub = clip->SubscribeToCentShiftChange([&](int cents) { heard.push_back(cents); });
    EXPECT_TRUE(clip->SetCentShift(1200));
    EXPECT_TRUE(clip->SetCentShift(-1200));
    EXPECT_FALSE(clip->SetCentShift(1201));
    EXPECT_TRUE(clip->SetCentShift(-1200));
    EXPECT_EQ(heard, (std::vector<int> { 1200, -1200, -1200 }));
    EXPECT_EQ(clip->GetCentShift(), -1200);
}

TEST_F(WaveClipTest, TimeGeometry)
{
    WaveClip clip(1, factory, floatSample, 10);
    EXPECT_EQ(clip.TimeToSamples(0.25), 3);  // 2.5 samples
    EXPECT_EQ(clip.TimeToSamples(-0.25), -2);
    EXPECT_EQ(clip.SnapToRate(0.25), 0.3);
    EXPECT_EQ(clip.SnapToRate(-0.25), -0.3);

    auto c = Mono(1000); // play region 0 .. 1
    EXPECT_FALSE(c->IntersectsPlayRegion(1.0, 2.0));
    EXPECT_FALSE(c->IntersectsPlayRegion(-1.0, 0.0));
    EXPECT_FALSE(c->IntersectsPlayRegion(1.0 - 1e-10, 2.0));
    EXPECT_TRUE(c->IntersectsPlayRegion(0.999, 2.0));

    const std::pair<double, bool> emptiness[] = { { 1.4, true }, { 1.5, false } };
    for (auto [samples, empty] : emptiness) {
        auto clip2 = Mono(10);
        clip2->SetTrimRight((10 - samples) / 1000.0);
        // The play end snaps to the rate; test the rule on the duration it yields
        EXPECT_EQ(clip2->IsEmpty(), std::floor(clip2->GetPlayDuration() * 1000 + 0.5) < 2) << samples;
    }
    auto two = Mono(2);
    EXPECT_FALSE(two->IsEmpty());
    auto one = Mono(1);
    EXPECT_TRUE(one->IsEmpty());
}

TEST_F(WaveClipTest, CopiesKeepOrResetNameAndPreset)
{
    auto clip = Mono(1000);
    clip->SetName(wxT("voice"));
    clip->SetPitchAndSpeedPreset(PitchAndSpeedPreset::OptimizeForVoice);
    WaveClip full(*clip, factory, true, false);
    EXPECT_EQ(full.GetName(), wxT("voice"));
    EXPECT_EQ(full.GetPitchAndSpeedPreset(), PitchAndSpeedPreset::OptimizeForVoice);
    EXPECT_EQ(full.GetId(), clip->GetId());
    EXPECT_EQ(full.GetVersion(), clip->GetVersion() + 1);
    WaveClip range(*clip, factory, true, 0.2, 0.5);
    EXPECT_TRUE(range.GetName().empty());
    EXPECT_EQ(range.GetPitchAndSpeedPreset(), PitchAndSpeedPreset::Default);
    EXPECT_DOUBLE_EQ(range.GetTrimLeft(), 0.2);
    EXPECT_DOUBLE_EQ(range.GetTrimRight(), 0.5);
    EXPECT_EQ(Audible(range), Slice(Audible(*clip), 200, 500));
    // Sequences are shared, not copied
    EXPECT_EQ(range.GetSequenceBlockArray(0)->at(0).sb, clip->GetSequenceBlockArray(0)->at(0).sb);
}

TEST_F(WaveClipTest, ClearingBeforeThePlayStartRemovesTheHiddenPart)
{
    auto clip = Mono(1000);
    const auto all = Audible(*clip);
    clip->SetSequenceStartTime(1.0);
    clip->SetTrimLeft(0.1);
    clip->Clear(0.5, 1.3);
    EXPECT_EQ(clip->GetTrimLeft(), 0.0);
    EXPECT_DOUBLE_EQ(clip->GetPlayStartTime(), 0.5);
    EXPECT_EQ(Audible(*clip), Slice(all, 300, 1000));
}

TEST_F(WaveClipTest, AnUncommittedClearLeavesCutLinesAndEnvelope)
{
    auto clip = Mono(1000);
    clip->ClearAndAddCutLine(0.8, 0.9);
    clip->GetEnvelope().InsertOrReplace(0.5, 2.0);
    const auto points = clip->GetEnvelope().GetNumberOfPoints();
    {
        auto finisher = clip->ClearSequence(0.1, 0.75);
    }
    EXPECT_EQ(clip->NumCutLines(), 1u);
    EXPECT_TRUE(clip->FindCutLine(0.8));
    EXPECT_EQ(clip->GetEnvelope().GetNumberOfPoints(), points);
    EXPECT_EQ(clip->GetNumSamples(), 900 - 650);
}

TEST_F(WaveClipTest, CutLinesAreMadeFoundShiftedAndRemoved)
{
    auto clip = Mono(1000);
    const auto all = Audible(*clip);
    clip->ClearAndAddCutLine(2.0, 3.0); // no visible samples
    EXPECT_EQ(clip->NumCutLines(), 0u);

    clip->ClearAndAddCutLine(0.5, 0.625);
    ASSERT_EQ(clip->NumCutLines(), 1u);
    double start = 0, end = 0;
    EXPECT_TRUE(clip->FindCutLine(0.5, &start, &end));
    EXPECT_DOUBLE_EQ(end - start, 0.125);
    EXPECT_TRUE(clip->FindCutLine(0.5 + 0.00009));
    EXPECT_FALSE(clip->FindCutLine(0.5 + 0.000101));
    EXPECT_FALSE(clip->FindCutLine(0.5 - 0.000101));
    EXPECT_EQ(Audible(*clip), Concat(Slice(all, 0, 500), Slice(all, 625, 1000)));

    // A later cut whose end is the cut line removes it; one before it shifts it left
    auto a = Mono(1000);
    a->ClearAndAddCutLine(0.6, 0.7);
    a->ClearAndAddCutLine(0.5, 0.6);
    EXPECT_FALSE(a->FindCutLine(0.6));
    EXPECT_TRUE(a->FindCutLine(0.5));
    auto b = Mono(1000);
    b->ClearAndAddCutLine(0.6, 0.7);
    b->ClearAndAddCutLine(0.4, 0.5);
    EXPECT_TRUE(b->FindCutLine(0.5));
    EXPECT_TRUE(b->FindCutLine(0.4));

    clip->ExpandCutLine(0.5);
    EXPECT_EQ(clip->NumCutLines(), 0u);
    EXPECT_EQ(Audible(*clip), all);
}

TEST_F(WaveClipTest, AFailedCutKeepsTheOtherCutLinesInPlace)
{
    auto failing = FailingSampleBlockFactory::Make();
    auto clip = MakeClip(failing, { GridRamp(3000) });
    clip->ClearAndAddCutLine(2.5, 2.6);
    clip->ClearAndAddCutLine(1.0, 1.1);
    const auto audible = Audible(*clip);
    failing->FailCreateAfter(1);
    EXPECT_THROW(clip->ClearAndAddCutLine(0.5, 2.45), SimulatedStorageFailure);
    failing->FailCreateAfter(0);
    EXPECT_EQ(clip->NumCutLines(), 2u);
    EXPECT_TRUE(clip->FindCutLine(1.0));
    EXPECT_TRUE(clip->FindCutLine(2.4));
    EXPECT_EQ(Audible(*clip), audible);
}

TEST_F(WaveClipTest, ACutLineWhosePasteIsRefusedStays)
{
    auto clip = Mono(1000);
    clip->ClearAndAddCutLine(0.5, 0.6);
    clip->SetCentShift(100);
    clip->ExpandCutLine(0.5);
    EXPECT_EQ(clip->NumCutLines(), 1u);
    clip->SetCentShift(0);
    clip->ExpandCutLine(0.5);
    EXPECT_EQ(clip->NumCutLines(), 0u);
    EXPECT_EQ(clip->GetNumSamples(), 1000);
}

TEST_F(WaveClipTest, PasteAtTheEdgesTakesTheSourceTrims)
{
    auto source = Mono(100, 5000);
    source->SetTrimLeft(0.01);
    source->SetTrimRight(0.02);
    const auto sourceAudible = Audible(*source);

    auto atStart = Mono(1000);
    const auto all = Audible(*atStart);
    atStart->SetSequenceStartTime(1.0);
    atStart->SetTrimLeft(0.1);
    const double playStart = atStart->GetPlayStartTime();
    ASSERT_TRUE(atStart->Paste(playStart, *source));
    EXPECT_DOUBLE_EQ(atStart->GetPlayStartTime(), playStart);
    EXPECT_DOUBLE_EQ(atStart->GetTrimLeft(), 0.01);
    EXPECT_EQ(Audible(*atStart), Concat(sourceAudible, Slice(all, 100, 1000)));

    auto atEnd = Mono(1000);
    atEnd->SetTrimRight(0.1);
    ASSERT_TRUE(atEnd->Paste(atEnd->GetPlayEndTime(), *source));
    EXPECT_DOUBLE_EQ(atEnd->GetTrimRight(), 0.02);
    EXPECT_EQ(Audible(*atEnd), Concat(Slice(all, 0, 900), sourceAudible));
}

TEST_F(WaveClipTest, PasteResamplesACopyAndRefusesOtherPitch)
{
    auto target = Mono(4800, 1, 48000);
    auto source = Mono(4410, 1, 44100);
    const auto sourceBefore = Audible(*source);
    ASSERT_TRUE(target->Paste(0.05, *source));
    EXPECT_NEAR(target->GetNumSamples().as_double(), 4800 + 4800, 2);
    EXPECT_EQ(source->GetRate(), 44100);
    EXPECT_EQ(Audible(*source), sourceBefore);

    auto shifted = Mono(100);
    shifted->SetCentShift(100);
    auto plain = Mono(100);
    EXPECT_FALSE(plain->Paste(0.05, *shifted));
    EXPECT_EQ(plain->GetNumSamples(), 100);
    WaveClip empty(1, factory, floatSample, 1000);
    EXPECT_TRUE(empty.Paste(0, *shifted));
    EXPECT_EQ(empty.GetCentShift(), 100);

    auto stereo = Stereo(100);
    EXPECT_FALSE(plain->Paste(0.05, *stereo));
}

TEST_F(WaveClipTest, ResampleOfAnEmptyClipOrToTheSameRate)
{
    WaveClip clip(1, factory, floatSample, 1000);
    const auto* before = clip.GetSequence(0);
    clip.Resample(1000);
    EXPECT_EQ(clip.GetSequence(0), before);
    clip.Resample(2000);
    EXPECT_NE(clip.GetSequence(0), before);
    EXPECT_EQ(clip.GetRate(), 2000);
    EXPECT_EQ(clip.GetNumSamples(), 0);

    auto full = Mono(1000);
    full->Resample(2000);
    EXPECT_NEAR(full->GetNumSamples().as_double(), 2000, 2);
}

TEST_F(WaveClipTest, TrimsStayInsideTheAudio)
{
    auto clip = Mono(1000);
    EXPECT_FALSE(clip->SetTrimLeft(-1));
    EXPECT_EQ(clip->GetTrimLeft(), 0.0);
    clip->SetTrimLeft(0.1);
    EXPECT_TRUE(clip->SetTrimLeft(-1));
    EXPECT_EQ(clip->GetTrimLeft(), 0.0);

    clip->TrimRightTo(5.0);
    EXPECT_EQ(clip->GetTrimRight(), 0.0);
    clip->SetTrimLeft(0.3);
    clip->TrimRightTo(0.1);
    EXPECT_DOUBLE_EQ(clip->GetTrimRight(), 1.0 - 0.3);
    EXPECT_EQ(clip->GetVisibleSampleCount(), 0);

    clip->SetRawAudioTempo(60);
    auto q = Mono(1000);
    q->SetRawAudioTempo(600); // a quarter note is 0.1 s
    q->TrimQuarternotesFromRight(2);
    EXPECT_DOUBLE_EQ(q->GetTrimRight(), 0.2);
}

TEST_F(WaveClipTest, InsertedSilenceAndStatistics)
{
    auto clip = Mono(1000);
    const auto all = Audible(*clip);
    clip->InsertSilence(0.5, 0.1);
    EXPECT_EQ(Audible(*clip), Concat(Concat(Slice(all, 0, 500), std::vector<float>(100, 0.f)), Slice(all, 500, 1000)));
    double value = 0.5;
    clip->AppendSilence(0.1, value);
    EXPECT_EQ(clip->GetNumSamples(), 1200);

    const auto [lo, hi] = clip->GetMinMax(0, 0.0, 0.4, true);
    EXPECT_EQ(lo, all[0]);
    EXPECT_EQ(hi, all[399]);
    EXPECT_THROW(clip->GetMinMax(0, 0.5, 0.4, true), InconsistencyException);
    EXPECT_EQ(clip->GetMinMax(0, 0.5, 0.4, false), std::make_pair(0.f, 0.f));
    EXPECT_EQ(clip->GetRMS(0, 0.5, 0.4, false), 0.f);
    EXPECT_THROW(clip->GetRMS(0, 0.5, 0.4, true), InconsistencyException);

    float at = 0;
    EXPECT_TRUE(clip->GetFloatAtTime(0, 0.25, at, true));
    EXPECT_EQ(at, all[250]);
    EXPECT_FALSE(clip->GetFloatAtTime(0, 5.0, at, true));
}

TEST_F(WaveClipTest, SetFloatsFromTimeWritesOnlyVisibleSamples)
{
    auto clip = Mono(100);
    clip->SetTrimLeft(0.01);
    const std::vector<float> ones(20, 0.5f);
    const auto version = clip->GetVersion();
    clip->SetFloatsFromTime(0, ones.data(), ones.size(), floatSample, -0.005);
    const auto audible = Audible(*clip);
    EXPECT_EQ(Slice(audible, 0, 15), std::vector<float>(15, 0.5f));
    EXPECT_NE(audible[15], 0.5f);
    EXPECT_EQ(clip->GetVersion(), version + 1);
}

TEST_F(WaveClipTest, TwoViewsOfAChannelAgree)
{
    auto clip = Stereo(100);
    auto a = clip->GetChannel(1), b = clip->GetChannel(1);
    EXPECT_EQ(a->GetPlayStartTime(), b->GetPlayStartTime());
    EXPECT_EQ(a->GetPlayEndTime(), b->GetPlayEndTime());
    std::vector<float> x(100), y(100);
    a->GetSamples(reinterpret_cast<samplePtr>(x.data()), floatSample, 0, 100);
    b->GetSampleView(0, 100, true).CopyTo(y.data(), y.size());
    EXPECT_EQ(x, y);
    EXPECT_EQ(x, Audible(*clip, 1));
    auto mono = Mono(10);
    EXPECT_EQ(mono->ChannelAt(1), nullptr);
}

TEST_F(WaveClipTest, AStrongInvariantIsRepairedBeforeEdits)
{
    auto clip = Stereo(100);
    const auto extra = GridRamp(50);
    clip->GetSequence(0)->Append(AsSamples(extra), floatSample, 50, 1, floatSample);
    clip->GetSequence(0)->Flush();
    EXPECT_FALSE(clip->CheckStrongInvariants());
    clip->InsertSilence(0.01, 0.01);
    EXPECT_TRUE(clip->CheckStrongInvariants());
    EXPECT_EQ(clip->GetSequence(1)->GetNumSamples(), 160);
}

TEST_F(WaveClipTest, AFailedAppendKeepsTheSamplesWaitingInTheBuffers)
{
    auto failing = FailingSampleBlockFactory::Make();
    auto clip = std::make_shared<WaveClip>(2, failing, floatSample, 1000);
    const auto first = GridRamp(1000), second = GridRamp(300000, 7);
    const constSamplePtr a[] = { AsSamples(first), AsSamples(first) };
    clip->Append(a, floatSample, first.size(), 1, floatSample);
    ASSERT_EQ(clip->GetAppendBufferLen(1), 1000u);
    // The second channel's block cannot be made: both channels go back as they were
    failing->FailCreateAfter(2);
    const constSamplePtr b[] = { AsSamples(second), AsSamples(second) };
    EXPECT_THROW(clip->Append(b, floatSample, second.size(), 1, floatSample), SimulatedStorageFailure);
    EXPECT_EQ(clip->GetAppendBufferLen(0), 1000u);
    EXPECT_EQ(clip->GetAppendBufferLen(1), 1000u);
    clip->Flush();
    EXPECT_EQ(Audible(*clip, 0), first);
    EXPECT_EQ(Audible(*clip, 1), first);
}

TEST_F(WaveClipTest, AFailedClearPutsTheTrimsBack)
{
    auto failing = FailingSampleBlockFactory::Make();
    auto clip = MakeClip(failing, { GridRamp(3000) });
    clip->SetTrimLeft(0.1);
    clip->SetTrimRight(0.2);
    const auto audible = Audible(*clip);
    failing->FailCreateAfter(1);
    EXPECT_THROW(clip->Clear(0.0, 1.5005), SimulatedStorageFailure);
    failing->FailCreateAfter(0);
    EXPECT_DOUBLE_EQ(clip->GetTrimLeft(), 0.1);
    EXPECT_DOUBLE_EQ(clip->GetTrimRight(), 0.2);
    EXPECT_EQ(Audible(*clip), audible);
}

// Rendering stretched and pitch-shifted clips into plain ones, silencing and joining over them.

#include "WaveTrackTestSupport.h"

#include "Envelope.h"
#include "InconsistencyException.h"

#include <cmath>

namespace {

constexpr int SineRate = 8000;

std::vector<float> Sine(size_t n, double frequency)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.5f * float(std::sin(2 * M_PI * frequency * double(i) / SineRate));
    return v;
}

//! From rising zero crossings
double Frequency(const std::vector<float>& v)
{
    std::vector<double> crossings;
    for (size_t i = v.size() / 4 + 1; i < v.size() * 3 / 4; ++i)
        if (v[i - 1] < 0 && v[i] >= 0)
            crossings.push_back(double(i - 1) + v[i - 1] / (v[i - 1] - v[i]));
    return crossings.size() < 2 ? 0 : SineRate * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

class WaveTrackPitchAndSpeedTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();

    //! A track at the sine rate with one clip per (start, seconds, ratio, cents)
    WaveTrack::Holder SineTrack(const std::vector<std::tuple<double, double, double, int>>& clips)
    {
        auto track = WaveTrack::Create(factory, floatSample, SineRate);
        for (const auto& [start, seconds, ratio, cents] : clips) {
            auto clip = MakeClip(factory, { Sine(size_t(seconds * SineRate), 400) }, SineRate);
            clip->SetPlayStartTime(start);
            clip->StretchBy(ratio);
            clip->SetCentShift(cents);
            clip->SetName(wxString::Format("c%g", start));
            track->InsertClip(clip, false, false);
        }
        return track;
    }
};

} // namespace

TEST_F(WaveTrackPitchAndSpeedTest, RenderingMakesAPlainClipOfWhatPlays)
{
    struct Case
    {
        double ratio;
        int cents;
        bool voice;
        double frequency;
    };
    const Case cases[] = {
        { 2.0, 0, false, 400 },
        { 0.5, 0, false, 400 },
        { 1.0, 1200, false, 800 },
        { 1.0, -700, true, 400 * std::pow(2.0, -700 / 1200.0) },
        { 1.5, 300, false, 400 * std::pow(2.0, 300 / 1200.0) },
    };
    for (const auto& c : cases) {
        auto track = SineTrack({ { 1.0, 1.0, c.ratio, c.cents } });
        const auto clip = track->GetClip(0);
        if (c.voice)
            clip->SetPitchAndSpeedPreset(PitchAndSpeedPreset::OptimizeForVoice);
        const auto id = clip->GetId();
        std::vector<double> fractions;
        track->ApplyPitchAndSpeed(std::nullopt, [&](double f) { fractions.push_back(f); });
        ASSERT_EQ(track->GetClips().size(), 1u);
        const auto& rendered = *track->GetClip(0);
        EXPECT_FALSE(rendered.HasPitchOrSpeed());
        EXPECT_NE(rendered.GetId(), id);
        EXPECT_EQ(rendered.GetName(), wxT("c1"));
        EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 1.0, 1.0 + c.ratio } })) << c.ratio;
        EXPECT_NEAR(Frequency(Audible(rendered)), c.frequency, c.frequency * 0.01) << c.ratio << " " << c.cents;
        ASSERT_FALSE(fractions.empty());
        EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    }
}

TEST_F(WaveTrackPitchAndSpeedTest, APlainClipIsItsOwnRendering)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(100) } } });
    const auto clip = track->GetClip(0);
    EXPECT_EQ(WaveTrack::GetRenderedCopy(clip, {}, factory, floatSample), clip);
    track->ApplyPitchAndSpeedOnIntervals({ clip }, {});
    EXPECT_EQ(track->GetClip(0), clip);
}

TEST_F(WaveTrackPitchAndSpeedTest, RenderingKeepsTheClipsOwnPlayRegion)
{
    // Hidden audio on the left shorter than the margin, more than it on the right
    auto track = SineTrack({ { 0.0, 4.0, 1.5, 0 } });
    const auto clip = track->GetClip(0);
    clip->TrimLeft(0.3);
    clip->TrimRight(3.0);
    const double start = clip->GetPlayStartTime(), end = clip->GetPlayEndTime();
    const double middle = (start + end) / 2;
    clip->GetEnvelope().InsertOrReplace(middle - clip->GetEnvelope().GetOffset(), 0.5);
    clip->GetEnvelope().InsertOrReplace(end - clip->GetEnvelope().GetOffset(), 0.25);
    const auto rendered = WaveTrack::GetRenderedCopy(clip, {}, factory, floatSample);
    // The gain follows the audio to where it plays
    for (const double t : { start, middle, (middle + end) / 2 })
        EXPECT_NEAR(rendered->GetEnvelope().GetValue(t), clip->GetEnvelope().GetValue(t), 1e-6) << t;
    EXPECT_EQ(clip->GetPlayStartTime(), start);
    EXPECT_EQ(clip->GetPlayEndTime(), end);
    EXPECT_TRUE(clip->HasPitchOrSpeed());
    EXPECT_NEAR(rendered->GetPlayStartTime(), start, 1.0 / SineRate);
    EXPECT_NEAR(rendered->GetPlayEndTime(), end, 1.0 / SineRate);
    EXPECT_EQ(rendered->GetTrimLeft(), 0);
    EXPECT_NEAR(Frequency(Audible(*rendered)), 400, 4);

    // A failed rendering gives the clip back its region too
    factory->FailCreateAfter(1);
    EXPECT_THROW(WaveTrack::GetRenderedCopy(clip, {}, factory, floatSample), SimulatedStorageFailure);
    factory->FailCreateAfter(0);
    EXPECT_EQ(clip->GetPlayStartTime(), start);
    EXPECT_EQ(clip->GetPlayEndTime(), end);
}

TEST_F(WaveTrackPitchAndSpeedTest, SilencingRendersOnlyTheRange)
{
    auto track = SineTrack({ { 0.0, 2.0, 2.0, 0 } });
    const auto id = track->GetClip(0)->GetId();
    track->Silence(1, 2, {});
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0, 1 }, { 1, 2 }, { 2, 4 } }));
    const auto sorted = track->SortedClipArray();
    EXPECT_EQ(sorted[0]->GetId(), id);
    EXPECT_TRUE(sorted[0]->HasPitchOrSpeed());
    EXPECT_FALSE(sorted[1]->HasPitchOrSpeed());
    EXPECT_EQ(Audible(*sorted[1]), std::vector<float>(SineRate, 0.0f));
    EXPECT_TRUE(sorted[2]->HasPitchOrSpeed());
    EXPECT_THROW(track->Silence(2, 1), InconsistencyException);
}

TEST_F(WaveTrackPitchAndSpeedTest, SilencingPlainClipsAndGaps)
{
    const auto a = Ramp(1000), b = Ramp(1000, 2000);
    struct Case
    {
        double t0, t1;
        std::vector<float> first, second;
    };
    const std::vector<float> z(200, 0.0f);
    const Case cases[] = {
        { 1.2, 1.5, a, b },
        { 0.8, 2.2, Concat(Slice(a, 0, 800), z), Concat(z, Slice(b, 200, 1000)) },
    };
    for (const auto& c : cases) {
        auto track = MakeTrack(factory, { { 0, { a } }, { 2, { b } } });
        track->Silence(c.t0, c.t1, {});
        EXPECT_EQ(Audible(*track->GetClip(0)), c.first) << c.t0;
        EXPECT_EQ(Audible(*track->GetClip(1)), c.second) << c.t0;
        EXPECT_EQ(track->GetClips().size(), 2u);
    }
}

TEST_F(WaveTrackPitchAndSpeedTest, AFailedEditLeavesTheTrackAsItWas)
{
    // The first block made fails (while rendering), then the last one (zeroing after the
    // rendering, joining after it, or the last of several renderings)
    struct Case
    {
        const char* name;
        std::function<void(WaveTrack&)> edit;
    };
    const Case cases[] = {
        { "silence inside a stretched clip", [](WaveTrack& t) { t.Silence(1.0, 2.0, {}); } },
        { "render a range across clips", [](WaveTrack& t) { t.ApplyPitchAndSpeed(std::pair { 1.0, 4.0 }, {}); } },
        { "render the whole track", [](WaveTrack& t) { t.ApplyPitchAndSpeed(std::nullopt, {}); } },
        { "join with rendering", [](WaveTrack& t) { t.Join(0, 6, {}, true); } },
    };
    const auto makeTrack
        = [&] { return SineTrack({ { 0.0, 1.5, 2.0, 0 }, { 3.5, 1.0, 1.0, 500 }, { 5.0, 0.5, 1.0, 0 } }); };
    for (const auto& c : cases) {
        auto dry = makeTrack();
        factory->ResetCounts();
        c.edit(*dry);
        const auto made = factory->GetCounts().blocksMade + factory->GetCounts().silentMade;
        ASSERT_GT(made, 0u) << c.name;
        for (const size_t failAt : { size_t(1), made }) {
            auto track = makeTrack();
            const auto before = TakeSnapshot(*track);
            factory->FailCreateAfter(failAt);
            EXPECT_THROW(c.edit(*track), SimulatedStorageFailure) << c.name << " " << failAt;
            factory->FailCreateAfter(0);
            EXPECT_EQ(TakeSnapshot(*track), before) << c.name << " " << failAt;
        }
    }
}

TEST_F(WaveTrackPitchAndSpeedTest, JoiningClipsOfOtherSpeedsRendersThemOnlyWhenAllowed)
{
    auto track = SineTrack({ { 0.0, 1.0, 1.5, 0 }, { 2.0, 1.0, 1.0, 0 } });
    const auto before = TakeSnapshot(*track);
    track->Join(0, 3);
    EXPECT_EQ(TakeSnapshot(*track), before);
    track->Join(0, 3, {}, true);
    ASSERT_EQ(track->GetClips().size(), 1u);
    EXPECT_FALSE(track->GetClip(0)->HasPitchOrSpeed());
    EXPECT_EQ(track->GetClip(0)->GetName(), wxT("c0"));
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0.0, 3.0 } }));
}

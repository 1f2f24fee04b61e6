// Random edit scripts on a clip (clears, cut lines and their expansion, pastes, silence, trims),
// checked after every step against a flat model of the channel and the clip's strong invariant.
#include "ClipTestSupport.h"
#include "TestChecks.h"

#include <gtest/gtest.h>

#include <random>

namespace {
constexpr int Rate = 1000;

struct ClipModel
{
    std::vector<float> samples; // the whole sequence, hidden parts included
    long long trimLeft = 0, trimRight = 0;

    std::vector<float> Audible() const
    {
        return { samples.begin() + trimLeft, samples.end() - trimRight };
    }
};

// Cut-line positions in samples from the sequence start, and their audible samples
std::vector<std::pair<long long, std::vector<float>>> CutLinesOf(const WaveClip& clip)
{
    std::vector<std::pair<long long, std::vector<float>>> result;
    for (const auto& cutLine : clip.GetCutLines())
        result.push_back({ std::llround(cutLine->GetSequenceStartTime() * Rate), Audible(*cutLine) });
    return result;
}

void RunClipScript(unsigned seed, int steps)
{
    std::mt19937 random(seed);
    auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto factory = MemorySampleBlockFactory::Make();
    int next = 1;
    auto fresh = [&](size_t n) {
        auto v = GridRamp(n, next);
        next += int(n);
        return v;
    };

    ClipModel model;
    model.samples = fresh(3000);
    auto clip = MakeClip(factory, { model.samples, model.samples });
    // Time of a position in the sequence, on the clip's sample grid
    auto at = [&](long long s) { return clip->SnapToRate(clip->GetSequenceStartTime() + double(s) / Rate); };

    for (int step = 0; step < steps; ++step) {
        const long long n = (long long)model.samples.size();
        const long long playStart = model.trimLeft, playEnd = n - model.trimRight;
        const auto cutLines = CutLinesOf(*clip);
        auto onCutLine = [&](long long s) {
            for (const auto& [pos, content] : cutLines)
                if (pos == s)
                    return true;
            return false;
        };
        const int op = int(pick(0, 7));
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
        switch (op) {
        case 0: { // clear, possibly beyond either end of the play region
            if (playEnd - playStart < 2)
                break;
            const long long a = pick(playStart - 50, playEnd - 1);
            const long long b = pick(std::max(a + 1, playStart + 1), playEnd + 50);
            if (onCutLine(a) || onCutLine(b))
                break;
            long long s0 = a, s1 = b;
            if (a <= playStart) {
                s0 = 0;
                model.trimLeft = 0;
            }
            if (b >= playEnd) {
                s1 = n;
                model.trimRight = 0;
            }
            clip->Clear(at(a), at(b));
            s0 = std::max(0LL, s0);
            s1 = std::min(n, s1);
            model.samples.erase(model.samples.begin() + s0, model.samples.begin() + s1);
            break;
        }
        case 1: { // cut strictly inside the play region, keeping a cut line
            if (playEnd - playStart < 4)
                break;
            const long long a = pick(playStart + 1, playEnd - 2), b = pick(a + 1, playEnd - 1);
            if (onCutLine(a) || onCutLine(b))
                break;
            const size_t before = clip->NumCutLines();
            clip->ClearAndAddCutLine(at(a), at(b));
            ASSERT_GE(clip->NumCutLines(), 1u);
            ASSERT_LE(clip->NumCutLines(), before + 1);
            const auto& added = *clip->GetCutLines().back();
            ASSERT_EQ(Audible(added), std::vector<float>(model.samples.begin() + a, model.samples.begin() + b));
            model.samples.erase(model.samples.begin() + a, model.samples.begin() + b);
            break;
        }
        case 2: { // expand a cut line inside the play region
            if (cutLines.empty())
                break;
            const auto& [pos, content] = cutLines[size_t(pick(0, (long long)cutLines.size() - 1))];
            if (pos <= playStart || pos >= playEnd)
                break;
            const size_t before = clip->NumCutLines();
            clip->ExpandCutLine(at(pos));
            ASSERT_LT(clip->NumCutLines(), before + 64);
            model.samples.insert(model.samples.begin() + pos, content.begin(), content.end());
            break;
        }
        case 3: { // paste a fresh stereo clip anywhere in the play region
            const long long a = pick(playStart, playEnd);
            const auto data = fresh(size_t(pick(1, 600)));
            auto source = MakeClip(factory, { data, data });
            ASSERT_TRUE(clip->Paste(at(a), *source));
            if (a == playStart) {
                model.samples.erase(model.samples.begin(), model.samples.begin() + model.trimLeft);
                model.trimLeft = 0;
                model.samples.insert(model.samples.begin(), data.begin(), data.end());
            } else if (a == playEnd) {
                model.samples.erase(model.samples.end() - model.trimRight, model.samples.end());
                model.trimRight = 0;
                model.samples.insert(model.samples.end(), data.begin(), data.end());
            } else
                model.samples.insert(model.samples.begin() + a, data.begin(), data.end());
            break;
        }
        case 4: { // silence strictly inside
            if (playEnd - playStart < 2)
                break;
            const long long a = pick(playStart + 1, playEnd - 1), len = pick(1, 300);
            clip->InsertSilence(at(a), double(len) / Rate);
            model.samples.insert(model.samples.begin() + a, size_t(len), 0.f);
            break;
        }
        case 5: { // trim the left edge anywhere in the audio
            const long long a = pick(0, playEnd);
            clip->TrimLeftTo(at(a));
            model.trimLeft = a;
            break;
        }
        case 6: { // trim the right edge
            const long long a = pick(playStart, n);
            clip->TrimRightTo(at(a));
            model.trimRight = n - a;
            break;
        }
        case 7: // keep the clip from shrinking away
            if (n < 500) {
                const auto data = fresh(1000);
                auto source = MakeClip(factory, { data, data });
                const long long end = playEnd;
                clip->Paste(at(end), *source);
                model.samples.erase(model.samples.end() - model.trimRight, model.samples.end());
                model.trimRight = 0;
                model.samples.insert(model.samples.end(), data.begin(), data.end());
            }
            break;
        }
        ASSERT_TRUE(clip->CheckStrongInvariants());
        ASSERT_EQ(clip->GetNumSamples(), (long long)model.samples.size());
        ASSERT_EQ(clip->TimeToSamples(clip->GetTrimLeft()), model.trimLeft);
        ASSERT_EQ(clip->TimeToSamples(clip->GetTrimRight()), model.trimRight);
        const auto audible = model.Audible();
        ASSERT_EQ(Audible(*clip, 0), audible);
        ASSERT_EQ(Audible(*clip, 1), audible);
        for (const auto& cutLine : clip->GetCutLines())
            ASSERT_EQ(cutLine->ChannelCount(), 2u);
    }
}
} // namespace

TEST(WaveClipProperty, RandomEditScriptsMatchAFlatModel)
{
    for (unsigned seed = 1; seed <= 4; ++seed)
        RunClipScript(seed, 500);
}

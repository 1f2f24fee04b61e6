#include "Envelope.h"
#include "MixerOptions.h"
#include "PlayableSequence.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

Envelope Make(bool exponential, std::initializer_list<std::pair<double, double>> points, double trackLen = 10,
    double defaultValue = 1.0)
{
    Envelope envelope(exponential, 0.001, 100, defaultValue);
    envelope.SetTrackLen(trackLen);
    for (const auto& [t, v] : points)
        envelope.AddPointAtEnd(t, v);
    return envelope;
}

std::vector<std::pair<double, double>> Points(const Envelope& envelope)
{
    std::vector<std::pair<double, double>> result;
    for (size_t i = 0; i < envelope.GetNumberOfPoints(); ++i)
        result.emplace_back(envelope[i].GetT(), envelope[i].GetVal());
    return result;
}

TEST(Envelope, ValuesInterpolateLinearlyOrGeometrically)
{
    const auto linear = Make(false, { { 0, 1 }, { 1, 3 } });
    const auto exponential = Make(true, { { 0, 1 }, { 1, 3 } });
    struct Case
    {
        const Envelope& envelope;
        double t;
        double expected;
    };
    const Case cases[] = {
        { linear, 0.5, 2 },
        { exponential, 0.5, std::sqrt(3.0) },
        { linear, -1, 1 },
        { linear, 5, 3 },
        { exponential, 0.25, std::pow(3.0, 0.25) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.envelope.GetValue(c.t), c.expected, 1e-9) << c.t;
    EXPECT_EQ(Make(false, {}, 10, 0.5).GetValue(3), 0.5);
}

TEST(Envelope, StepwiseEvaluationMatchesSingleValues)
{
    // A vertical step at 2 and a point past the end of the evaluated range
    for (const bool exponential : { false, true }) {
        auto envelope = Make(exponential, { { 0.5, 1 }, { 2, 4 }, { 2, 0.5 }, { 3, 2 }, { 7, 8 } });
        envelope.SetOffset(1);
        std::vector<double> values(400);
        envelope.GetValues(values.data(), static_cast<int>(values.size()), 0.0, 0.02);
        for (size_t i = 0; i < values.size(); ++i) {
            const double t = 0.02 * static_cast<double>(i);
            // The step itself belongs to whichever side the evaluation lands on
            if (std::fabs(t - 3) < 0.03)
                continue;
            EXPECT_NEAR(values[i], envelope.GetValue(t), 1e-6) << exponential << " at " << t;
        }
    }
}

TEST(Envelope, BlockwiseEvaluationAtAudioRatesMatchesSingleValues)
{
    // As a mix reads gain values: consecutive blocks of samples at the sequence's rate
    for (const bool exponential : { false, true })
        for (const double rate : { 8000.0, 44100.0, 96000.0 })
            for (const size_t block : { size_t(1), size_t(64), size_t(4096) }) {
                auto envelope = Make(exponential, { { 0.1, 0.5 }, { 0.4, 2 }, { 0.4, 1 }, { 0.9, 0.25 } });
                envelope.SetOffset(0.05);
                const size_t total = static_cast<size_t>(1.2 * rate);
                std::vector<double> values(block);
                for (size_t start = 0; start < total; start += block) {
                    envelope.GetValues(values.data(), static_cast<int>(block), start / rate, 1 / rate);
                    for (size_t i = 0; i < block; ++i) {
                        const double t = (start + i) / rate;
                        if (std::fabs(t - 0.45) < 2 / rate)
                            continue;
                        ASSERT_NEAR(values[i], envelope.GetValue(t), 1e-6 * values[i])
                            << exponential << " " << rate << " " << block << " at " << t;
                    }
                }
            }
}

TEST(Envelope, SearchesPutAPointAtTheTimeOnOppositeSides)
{
    const auto envelope = Make(false, { { 1, 1 }, { 1, 2 }, { 2, 3 } });
    int lo, hi;
    envelope.BinarySearchForTime(lo, hi, 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    envelope.BinarySearchForTime_LeftLimit(lo, hi, 1);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(envelope.GetValueRelative(1, true), 1);
    EXPECT_EQ(envelope.GetValueRelative(1, false), 2);
}

TEST(Envelope, IntegralsAgreeWithClosedForms)
{
    const double e = std::exp(1.0);
    struct Case
    {
        const char* what;
        Envelope envelope;
        double t0, t1;
        double integral, inverse;
    };
    Case cases[] = {
        { "default only", Make(false, {}, 10, 0.5), 0, 2, 1, 4 },
        { "linear whole", Make(false, { { 0, 1 }, { 1, 3 } }), 0, 1, 2, std::log(3.0) / 2 },
        { "linear part", Make(false, { { 0, 1 }, { 1, 3 } }), 0.25, 0.75, 1, std::log(2.5 / 1.5) / 2 },
        { "linear beyond both ends", Make(false, { { 1, 1 }, { 2, 3 } }), 0, 3, 1 + 2 + 3,
            1 + std::log(3.0) / 2 + 1.0 / 3 },
        { "reversed bounds", Make(false, { { 0, 1 }, { 1, 3 } }), 1, 0, -2, -std::log(3.0) / 2 },
        { "exponential", Make(true, { { 0, 1 }, { 1, e } }), 0, 1, e - 1, 1 - 1 / e },
        { "nearly flat", Make(false, { { 0, 1 }, { 1, 1 + 1e-7 } }), 0, 1, 1 + 0.5e-7, 2 / (2 + 1e-7) },
    };
    for (auto& c : cases) {
        EXPECT_NEAR(c.envelope.Integral(c.t0, c.t1), c.integral, 1e-9) << c.what;
        EXPECT_NEAR(c.envelope.IntegralOfInverse(c.t0, c.t1), c.inverse, 1e-9) << c.what;
    }
}

TEST(Envelope, SolveIntegralOfInverseInvertsTheIntegral)
{
    for (const bool exponential : { false, true }) {
        auto envelope = Make(exponential, { { 1, 0.2 }, { 4.999, 0.2 }, { 5.001, 1.3 }, { 8, 4 } });
        envelope.SetOffset(0.5);
        for (const double t0 : { 0.0, 1.5, 3.0, 5.5, 9.0, 12.0 }) {
            for (const double area : { -20.0, -3.0, -0.1, 0.1, 2.5, 30.0 }) {
                const double t = envelope.SolveIntegralOfInverse(t0, area);
                EXPECT_NEAR(envelope.IntegralOfInverse(t0, t), area, 1e-6)
                    << exponential << " t0 " << t0 << " area " << area;
            }
        }
    }
}

TEST(Envelope, InsertOrReplaceClampsOnlyReplacedValues)
{
    auto envelope = Make(false, { { 1, 2 } });
    envelope.InsertOrReplace(1, 500);
    envelope.InsertOrReplace(2, 500);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 1, 100 }, { 2, 500 } }));
}

TEST(Envelope, ConsistencyCheckRepairsRunsAndOrder)
{
    auto run = Make(false, {});
    for (double v : { 1.0, 2.0, 3.0, 4.0 })
        run.Insert(run.GetNumberOfPoints(), EnvPoint { 1, v });
    EXPECT_FALSE(run.ConsistencyCheck());
    EXPECT_EQ(Points(run), (std::vector<std::pair<double, double>> { { 1, 1 }, { 1, 4 } }));

    auto disordered = Make(false, {});
    disordered.Insert(0, EnvPoint { 3, 1 });
    disordered.Insert(1, EnvPoint { 1, 2 });
    EXPECT_FALSE(disordered.ConsistencyCheck());
    EXPECT_EQ(Points(disordered), (std::vector<std::pair<double, double>> { { 1, 2 }, { 3, 1 } }));
    EXPECT_TRUE(disordered.ConsistencyCheck());
}

// Editing keeps the curve's values where the edit says they stay.
TEST(Envelope, EditsKeepTheValuesAroundTheEdit)
{
    const auto ramp = [] { return Make(false, { { 0, 1 }, { 2, 3 } }, 2); };

    auto inserted = ramp();
    inserted.InsertSpace(1, 1);
    EXPECT_DOUBLE_EQ(inserted.GetTrackLen(), 3);
    for (const auto& [t, v] : { std::pair { 0.5, 1.5 }, { 1.0, 2.0 }, { 1.5, 2.0 }, { 2.5, 2.5 }, { 3.0, 3.0 } })
        EXPECT_NEAR(inserted.GetValue(t), v, 1e-9) << "insert " << t;

    auto collapsed = ramp();
    collapsed.CollapseRegion(0.5, 1.5, 0);
    EXPECT_DOUBLE_EQ(collapsed.GetTrackLen(), 1);
    EXPECT_NEAR(collapsed.GetValueRelative(0.25), 1.25, 1e-9);
    EXPECT_NEAR(collapsed.GetValueRelative(0.5, true), 1.5, 1e-9);
    EXPECT_NEAR(collapsed.GetValueRelative(0.5), 2.5, 1e-9);
    EXPECT_NEAR(collapsed.GetValueRelative(1), 3, 1e-9);

    auto pasted = ramp();
    const auto flat = Make(false, { { 0, 5 }, { 1, 5 } }, 1);
    pasted.Paste(1, &flat, 0);
    EXPECT_DOUBLE_EQ(pasted.GetTrackLen(), 3);
    for (const auto& [t, v] : { std::pair { 0.5, 1.5 }, { 1.5, 5.0 }, { 2.5, 2.5 } })
        EXPECT_NEAR(pasted.GetValue(t), v, 1e-9) << "paste " << t;

    auto shortened = ramp();
    shortened.SetTrackLen(1);
    EXPECT_EQ(Points(shortened), (std::vector<std::pair<double, double>> { { 0, 1 }, { 1, 2 } }));

    const Envelope copied(ramp(), 0.5, 1.5);
    EXPECT_DOUBLE_EQ(copied.GetOffset(), 0.5);
    EXPECT_DOUBLE_EQ(copied.GetTrackLen(), 1);
    EXPECT_EQ(Points(copied), (std::vector<std::pair<double, double>> { { 0, 1.5 }, { 1, 2.5 } }));
}

TEST(Envelope, RangesTimesAndQueries)
{
    auto envelope = Make(false, { { 1, 2 }, { 3, 6 } }, 4, 5);
    envelope.SetRange(0, 4);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 1, 2 }, { 3, 4 } }));
    EXPECT_EQ(envelope.GetDefaultValue(), 4);
    envelope.RescaleValues(10, 20);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 1, 15 }, { 3, 20 } }));
    envelope.RescaleTimes(8);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 2, 15 }, { 6, 20 } }));
    envelope.RescaleTimesBy(0.5);
    EXPECT_DOUBLE_EQ(envelope.GetTrackLen(), 4);
    EXPECT_EQ(envelope.NumberOfPointsAfter(1), 1);
    EXPECT_EQ(envelope.NextPointAfter(1), 3);
    EXPECT_EQ(envelope.NextPointAfter(3), 3);

    envelope.SetOffset(1);
    EXPECT_EQ(envelope.ReassignPoint(4, 99), 0);
    EXPECT_EQ(envelope.ReassignPoint(3, 12), -1);
    EXPECT_EQ(envelope[1].GetVal(), 20);
    envelope.CapAtEnd(0);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 1, 15 }, { 3, 20 }, { 4, 20 } }));
    double times[4];
    double values[4];
    envelope.GetPoints(times, values, 4);
    EXPECT_EQ(times[0], 0);
    EXPECT_DOUBLE_EQ(envelope.Average(0, 2), 15);
    EXPECT_DOUBLE_EQ(envelope.Average(1, 3), (15 + 16.25) / 2);
    EXPECT_DOUBLE_EQ(envelope.AverageOfInverse(4, 4), 1.0 / 20);

    const auto version = envelope.GetVersion();
    envelope.Flatten(50);
    EXPECT_EQ(envelope.GetNumberOfPoints(), 0u);
    EXPECT_EQ(envelope.GetDefaultValue(), 20);
    EXPECT_GT(envelope.GetVersion(), version);
}

TEST(Envelope, DraggedPointsStayBetweenTheirNeighbours)
{
    auto envelope = Make(false, { { 1, 2 }, { 2, 3 }, { 3, 4 } }, 5);
    envelope.SetDragPoint(1);
    envelope.MoveDragPoint(10, 500);
    EXPECT_EQ(envelope[1].GetT(), 3);
    EXPECT_EQ(envelope[1].GetVal(), 100);
    envelope.MoveDragPoint(-1, 2.5);
    EXPECT_EQ(envelope[1].GetT(), 1);

    // Dragged out: it shows where the curve will be, and is deleted when the drag ends
    envelope.SetDragPointValid(false);
    EXPECT_EQ(envelope[1].GetT(), 3);
    EXPECT_EQ(envelope[1].GetVal(), 4);
    envelope.ClearDragPoint();
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>> { { 1, 2 }, { 3, 4 } }));
    EXPECT_EQ(envelope.GetDragPoint(), -1);

    envelope.SetDragPoint(7);
    EXPECT_EQ(envelope.GetDragPoint(), 1);
    envelope.SetDragPointValid(false);
    EXPECT_EQ(envelope[1].GetT(), std::numeric_limits<double>::max());
    envelope.SetDragPointValid(true);
    envelope.ClearDragPoint();
    EXPECT_EQ(envelope.GetNumberOfPoints(), 2u);
}

TEST(Envelope, DocumentRoundTripAndDamagedCounts)
{
    const auto original = Make(true, { { 0.125, 2 }, { 1.5, 0.25 }, { 1.5, 3 } });
    XMLStringWriter writer;
    original.WriteXML(writer);
    auto restored = Make(true, { { 9, 9 } });
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&restored, writer));
    EXPECT_EQ(Points(restored), Points(original));

    struct Case
    {
        const char* document;
        bool accepted;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        { "<envelope numpoints=\"-1\"/>", false, { { 9, 9 } } },
        { "<envelope/>", false, { { 9, 9 } } },
        { "<envelope numpoints=\"many\"/>", false, { { 9, 9 } } },
        { "<envelope numpoints=\"0\"/>", true, {} },
        // A count far beyond memory only limits nothing: the points that follow are read
        { "<envelope numpoints=\"1000000000000000000\"><controlpoint t=\"1\" val=\"2\"/></envelope>", true,
            { { 1, 2 } } },
        // Out of order: sorted. A time or value that is not a finite number refuses its point.
        { "<envelope numpoints=\"2\"><controlpoint t=\"3\" val=\"1\"/><controlpoint t=\"1\" val=\"2\"/>"
          "</envelope>",
            true, { { 1, 2 }, { 3, 1 } } },
        { "<envelope numpoints=\"4\"><controlpoint t=\"nan\" val=\"2\"/><controlpoint t=\"1\" val=\"2\"/>"
          "<controlpoint t=\"2\" val=\"inf\"/><controlpoint t=\"3\" val=\"x\"/></envelope>",
            true, { { 1, 2 } } },
    };
    for (const auto& c : cases) {
        auto envelope = Make(false, { { 9, 9 } });
        XMLFileReader caseReader;
        EXPECT_EQ(caseReader.ParseString(&envelope, wxString::FromUTF8(c.document)), c.accepted) << c.document;
        EXPECT_EQ(Points(envelope), c.points) << c.document;
    }
}

class FixedRateSequence final : public WideSampleSequence
{
public:
    AudioGraph::ChannelType GetChannelType() const override { return AudioGraph::MonoChannel; }
    size_t NChannels() const override { return 1; }
    float GetChannelGain(int) const override { return 1; }
    bool ReadSamples(size_t, size_t nBuffers, const samplePtr buffers[], sampleFormat, sampleCount start, size_t len,
        bool, fillFormat, bool, sampleCount*) const override
    {
        if (start < 0)
            return false;
        for (size_t i = 0; i < nBuffers; ++i)
            for (size_t j = 0; j < len; ++j)
                reinterpret_cast<float*>(buffers[i])[j] = 1.0f;
        return true;
    }
    double GetStartTime() const override { return 0; }
    double GetEndTime() const override { return 1; }
    double GetRate() const override { return 44100; }
    sampleFormat GetWidestFormat() const override { return floatSample; }
    bool HasTrivialGainEnvelope() const override { return true; }
    void GetEnvelopeValues(double*, size_t, double, bool) const override { }
};

TEST(WideSampleSequence, SampleTimesAndFailedReadsZeroed)
{
    const FixedRateSequence sequence;
    EXPECT_EQ(sequence.TimeToLongSamples(1.00001), 44100);
    EXPECT_DOUBLE_EQ(sequence.SnapToSample(0.5 + 0.4 / 44100), 0.5);
    float a[4] = { 5, 5, 5, 5 };
    float b[4] = { 5, 5, 5, 5 };
    float* buffers[] = { a, b };
    EXPECT_FALSE(sequence.GetFloats(0, 2, buffers, -1, 4));
    EXPECT_EQ(std::vector<float>(b, b + 4), std::vector<float>(4, 0.0f));
    EXPECT_TRUE(sequence.GetFloats(0, 2, buffers, 0, 4));
    EXPECT_EQ(a[3], 1.0f);
}

TEST(MixerTimeWarp, ScopeInstallsAndRestoresTheDefault)
{
    const BoundedEnvelope envelope(false, 0.01, 10, 1);
    EXPECT_EQ(MixerOptions::TimeWarp(static_cast<const MarigoldProject*>(nullptr)).envelope, nullptr);
    {
        MixerOptions::TimeWarp::DefaultWarp::Scope scope([&](const MarigoldProject*) { return &envelope; });
        EXPECT_EQ(MixerOptions::TimeWarp(static_cast<const MarigoldProject*>(nullptr)).envelope, &envelope);
    }
    EXPECT_EQ(MixerOptions::TimeWarp(static_cast<const MarigoldProject*>(nullptr)).envelope, nullptr);
}

} // namespace

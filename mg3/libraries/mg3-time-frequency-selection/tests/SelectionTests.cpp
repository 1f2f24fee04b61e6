#include "NotifyingSelectedRegion.h"
#include "RecordingBasicUI.h"
#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

constexpr double NegInf = -std::numeric_limits<double>::infinity();

struct Counter
{
    template<typename Publisher>
    explicit Counter(Publisher& publisher)
        : subscription(publisher.Subscribe([this](const auto&) { ++count; }))
    { }
    int count = 0;
    Observer::Subscription subscription;
};

SelectedRegion Region(double t0, double t1, double f0 = -1, double f1 = -1)
{
    SelectedRegion region;
    region.SetTimes(t0, t1);
    region.SetFrequencies(f0, f1);
    return region;
}

TEST(SelectedRegion, SettersKeepOrderAndAnswerWhetherTheyExchanged)
{
    struct Case
    {
        const char* what;
        bool (SelectedRegion::*setter)(double, bool);
        double value;
        bool maySwap;
        SelectedRegion expected;
        bool exchanged;
    };
    // Starting region: times (2, 5), frequencies (100, 200)
    const Case cases[] = {
        { "start past end, swap", &SelectedRegion::SetStart, 7, true, Region(5, 7, 100, 200), true },
        { "start past end, no swap", &SelectedRegion::SetStart, 7, false, Region(7, 7, 100, 200), false },
        { "end before start, swap", &SelectedRegion::SetEnd, 1, true, Region(1, 2, 100, 200), true },
        { "end before start, no swap", &SelectedRegion::SetEnd, 1, false, Region(1, 1, 100, 200), false },
        { "low above high, swap", &SelectedRegion::SetLowFrequency, 300, true, Region(2, 5, 200, 300), true },
        { "low above high, no swap", &SelectedRegion::SetLowFrequency, 300, false, Region(2, 5, 300, 300), false },
        { "negative high, no swap", &SelectedRegion::SetHighFrequency, -3, false, Region(2, 5, -1, -1), false },
        { "negative low, no swap", &SelectedRegion::SetLowFrequency, -3, false, Region(2, 5, -1, 200), false },
        { "high below low, swap", &SelectedRegion::SetHighFrequency, 50, true, Region(2, 5, 50, 100), true },
    };
    for (const auto& c : cases) {
        auto region = Region(2, 5, 100, 200);
        EXPECT_EQ((region.*c.setter)(c.value, c.maySwap), c.exchanged) << c.what;
        EXPECT_EQ(region, c.expected) << c.what;
    }
}

TEST(SelectedRegion, WritesFrequenciesOnlyWhenDefinedAndReadsWithoutSwapping)
{
    XMLStringWriter writer;
    writer.StartTag("r");
    Region(1.5, 2).WriteAttributes(writer, "sel0", "sel1");
    Region(0, 0, 0, -1).WriteAttributes(writer, "t", "t1");
    writer.EndTag("r");
    EXPECT_NE(writer.Find(wxT("sel0=\"1.5000000000\" sel1=\"2.0000000000\" t=")), wxNOT_FOUND) << writer;
    EXPECT_NE(writer.Find(wxT("selLow=\"0.0000000000\"")), wxNOT_FOUND) << writer;
    EXPECT_EQ(writer.Find(wxT("selHigh")), wxNOT_FOUND) << writer;

    SelectedRegion region;
    EXPECT_TRUE(region.ReadAttribute("sel0", XMLAttributeValueView(std::string_view("5")), "sel0", "sel1"));
    EXPECT_TRUE(region.ReadAttribute("sel1", XMLAttributeValueView(std::string_view("3")), "sel0", "sel1"));
    EXPECT_EQ(region, Region(3, 3));
    EXPECT_FALSE(region.ReadAttribute("sel1", XMLAttributeValueView(std::string_view("x")), "sel0", "sel1"));
    EXPECT_FALSE(region.ReadAttribute("t", XMLAttributeValueView(std::string_view("1")), "sel0", "sel1"));
    EXPECT_EQ(region, Region(3, 3));
}

TEST(NotifyingSelectedRegion, PublishesOnlyRealChanges)
{
    NotifyingSelectedRegion region;
    Counter counter(region);
    EXPECT_TRUE(region.SetTimes(5, 3));
    EXPECT_EQ(region.Start(), 3);
    EXPECT_EQ(region.End(), 5);
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(region.SetTimes(3, 5));
    region = Region(3, 5);
    region.Shift(0);
    region.SetFrequencies(-1, -1);
    EXPECT_EQ(counter.count, 1);

    EXPECT_TRUE(region.SetStart(7, true));
    EXPECT_EQ(region.Region(), Region(5, 7));
    region.CollapseToEnd();
    EXPECT_EQ(region.Region(), Region(7, 7));
    region.CollapseToStart();
    EXPECT_EQ(counter.count, 3);
}

TEST(NotifyingSelectedRegion, DelayedNotificationsRunLaterAndOnlyForALiveRegion)
{
    testsupport::RecordingBasicUI ui;
    auto region = std::make_unique<NotifyingSelectedRegion>();
    Counter counter(*region);
    auto mutators = NotifyingSelectedRegion::Mutators("sel0", "sel1");
    ASSERT_EQ(mutators.size(), 4u);
    mutators[0].second(*region, XMLAttributeValueView(std::string_view("2")));
    // Not a number: the field stays but the notification is still posted
    mutators[1].second(*region, XMLAttributeValueView(std::string_view("nope")));
    EXPECT_EQ(counter.count, 0);
    ui.RunPending();
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(region->Region(), Region(2, 2));

    mutators[1].second(*region, XMLAttributeValueView(std::string_view("4")));
    region.reset();
    ui.RunPending();
    EXPECT_EQ(counter.count, 2);
}

TEST(PlayRegion, InactiveTimesGiveWayToTheLastActivePair)
{
    {
        PlayRegion region;
        region.SetTimes(1, 2);
        region.SetActive(true);
        EXPECT_EQ(region.GetStart(), NegInf);
        EXPECT_EQ(region.GetEnd(), NegInf);
        EXPECT_TRUE(region.IsClear());
    }
    {
        PlayRegion region;
        Counter counter(region);
        region.SetTimesAndLastActive(1, 2);
        region.SetActive(true);
        EXPECT_EQ(region.GetStart(), 1);
        EXPECT_EQ(region.GetEnd(), 2);
        EXPECT_EQ(counter.count, 2);
        region.SetEnd(4);
        EXPECT_EQ(region.GetLastActiveEnd(), 4);
        region.Clear();
        EXPECT_TRUE(region.IsClear());
        EXPECT_TRUE(region.IsLastActiveClear());
    }
}

TEST(PlayRegion, OrderAndOrderedReaders)
{
    PlayRegion region;
    Counter counter(region);
    region.SetTimes(5, 3);
    EXPECT_EQ(region.GetStart(), 3);
    EXPECT_EQ(region.GetEnd(), 5);
    region.Order();
    EXPECT_EQ(counter.count, 2);
    region.SetTimes(NegInf, 3);
    region.Order();
    EXPECT_EQ(counter.count, 3);
    region.SetTimes(4, NegInf);
    EXPECT_EQ(region.GetStart(), 4);
    EXPECT_EQ(region.GetEnd(), 4);
}

} // namespace

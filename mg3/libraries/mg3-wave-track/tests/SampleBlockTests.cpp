#include "MemorySampleBlockFactory.h"
#include "TestChecks.h"

#include "InconsistencyException.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<float> Ramp(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(i) / float(n);
    return v;
}

constSamplePtr Bytes(const std::vector<float>& v)
{
    return reinterpret_cast<constSamplePtr>(v.data());
}
} // namespace

TEST(SampleBlock, FailedReadsGiveZerosOnlyWithoutMayThrow)
{
    auto factory = FailingSampleBlockFactory::Make();
    const auto samples = Ramp(100);
    auto block = factory->Create(Bytes(samples), samples.size(), floatSample);
    factory->FailAllReads(true);

    std::vector<short> dest(100, 7);
    EXPECT_EQ(block->ReadSamples(reinterpret_cast<samplePtr>(dest.data()), int16Sample, 0, 100, false), 0u);
    EXPECT_EQ(dest, std::vector<short>(100, 0));
    EXPECT_THROW(block->ReadSamples(reinterpret_cast<samplePtr>(dest.data()), int16Sample, 0, 100, true),
        SimulatedStorageFailure);

    for (const auto& stats : { block->GetStats(false), block->GetStats(0, 10, false) }) {
        EXPECT_EQ(stats.min, 0.f);
        EXPECT_EQ(stats.max, 0.f);
        EXPECT_EQ(stats.RMS, 0.f);
    }
    EXPECT_THROW(block->GetStats(true), SimulatedStorageFailure);
}

TEST(SampleBlock, FactoryAnnouncesEachCreationAndNoFailedOne)
{
    auto factory = FailingSampleBlockFactory::Make();
    int messages = 0;
    auto subscription = factory->Subscribe([&](const SampleBlockCreateMessage&) { ++messages; });
    const auto samples = Ramp(10);

    auto made = factory->Create(Bytes(samples), 10, floatSample);
    factory->CreateSilent(5, floatSample);
    factory->CreateFromId(floatSample, made->GetBlockId());
    const AttributesList attrs { { "blockid", XMLAttributeValueView(made->GetBlockId()) } };
    EXPECT_EQ(factory->CreateFromXML(floatSample, attrs), made);
    EXPECT_EQ(messages, 4);

    // No usable "blockid": the factory yields nothing, which is an inconsistency, and no message
    const AttributesList bad { { "blockid", XMLAttributeValueView(std::string_view("x")) } };
    EXPECT_THROW(factory->CreateFromXML(floatSample, bad), InconsistencyException);
    EXPECT_THROW(factory->CreateFromXML(floatSample, {}), InconsistencyException);
    factory->FailCreateAfter(1);
    EXPECT_THROW(factory->Create(Bytes(samples), 10, floatSample), SimulatedStorageFailure);
    EXPECT_EQ(messages, 4);
}

namespace {
SampleBlockFactoryPtr FirstMaker(MarigoldProject&)
{
    return {};
}
SampleBlockFactoryPtr SecondMaker(MarigoldProject&)
{
    return {};
}
using MakerPointer = SampleBlockFactoryPtr (*)(MarigoldProject&);
} // namespace

TEST(SampleBlock, InstallingAMakerReturnsThePreviousOne)
{
    auto original = SampleBlockFactory::InstallFactoryMaker(&FirstMaker);
    auto previous = SampleBlockFactory::InstallFactoryMaker(&SecondMaker);
    ASSERT_TRUE(previous.target<MakerPointer>());
    EXPECT_EQ(*previous.target<MakerPointer>(), &FirstMaker);
    auto replaced = SampleBlockFactory::InstallFactoryMaker(previous);
    EXPECT_EQ(*replaced.target<MakerPointer>(), &SecondMaker);
    SampleBlockFactory::InstallFactoryMaker(original);
}

TEST(SampleBlock, SummariesHoldOneFramePerStepAndSilenceIsZero)
{
    auto factory = MemorySampleBlockFactory::Make();
    std::vector<float> samples(600, 0.25f);
    samples[599] = -0.5f;
    auto block = factory->Create(Bytes(samples), samples.size(), floatSample);
    std::vector<float> frames(9);
    ASSERT_TRUE(block->GetSummary256(frames.data(), 0, 3));
    EXPECT_EQ(frames[0], 0.25f);
    EXPECT_EQ(frames[6], -0.5f); // the last frame covers the remaining 88 samples
    EXPECT_EQ(frames[7], 0.25f);

    auto silent = factory->CreateSilent(1000, floatSample);
    EXPECT_LE(silent->GetBlockId(), 0);
    EXPECT_EQ(silent->GetSpaceUsage(), 0u);
    ASSERT_TRUE(silent->GetSummary64k(frames.data(), 0, 1));
    EXPECT_EQ(frames[0], 0.f);
}

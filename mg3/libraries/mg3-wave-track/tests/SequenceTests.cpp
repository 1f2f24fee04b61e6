#include "MemorySampleBlockFactory.h"
#include "SequenceTestSupport.h"
#include "TestChecks.h"

#include "InconsistencyException.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {
constexpr size_t FloatMax = 262144;

class SequenceTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();

    std::unique_ptr<Sequence> Empty(sampleFormat format = floatSample)
    {
        return std::make_unique<Sequence>(factory, SampleFormats(format, format));
    }
};

std::vector<float> Slice(const std::vector<float>& v, size_t from, size_t to)
{
    return { v.begin() + from, v.begin() + to };
}
} // namespace

TEST_F(SequenceTest, LimitsFollowTheStoredFormat)
{
    EXPECT_EQ(Empty(floatSample)->GetMaxBlockSize(), 262144u);
    EXPECT_EQ(Empty(floatSample)->GetMinBlockSize(), 131072u);
    EXPECT_EQ(Empty(int24Sample)->GetMaxBlockSize(), 262144u);
    EXPECT_EQ(Empty(int16Sample)->GetMaxBlockSize(), 524288u);
    EXPECT_EQ(Empty(int16Sample)->GetMinBlockSize(), 262144u);
}

TEST_F(SequenceTest, FindsBlocksAndBestBlockSizes)
{
    auto s = SequenceOfBlocks(factory, { 100, 100, 50 });
    EXPECT_EQ(s->FindBlock(0), 0);
    EXPECT_EQ(s->FindBlock(199), 1);
    EXPECT_EQ(s->FindBlock(200), 2);
    EXPECT_EQ(s->GetBlockStart(150), 100);

    auto full = SequenceOfBlocks(factory, { FloatMax, FloatMax });
    EXPECT_EQ(full->GetBestBlockSize(FloatMax - 1), 1u);
    // Short blocks are gathered up to the maximum
    EXPECT_EQ(s->GetBestBlockSize(0), 250u);
    EXPECT_EQ(s->GetBestBlockSize(-1), FloatMax);
}

TEST_F(SequenceTest, ReadsOutsideTheSequenceGiveZerosAndFalse)
{
    auto s = SequenceOfBlocks(factory, { 60, 40 });
    const auto all = ReadAll(*s);
    std::vector<float> out(10, -1.f);
    EXPECT_FALSE(s->ReadRange(reinterpret_cast<samplePtr>(out.data()), floatSample, -5, 10));
    std::vector<float> expected(5, 0.f);
    expected.insert(expected.end(), all.begin(), all.begin() + 5);
    EXPECT_EQ(out, expected);

    EXPECT_FALSE(s->ReadRange(reinterpret_cast<samplePtr>(out.data()), floatSample, 200, 10));
    EXPECT_EQ(out, std::vector<float>(10, 0.f));

    EXPECT_FALSE(s->ReadRange(reinterpret_cast<samplePtr>(out.data()), floatSample, 95, 10));
    EXPECT_EQ(Slice(out, 0, 5), Slice(all, 95, 100));
    EXPECT_EQ(Slice(out, 5, 10), std::vector<float>(5, 0.f));

    EXPECT_TRUE(s->ReadRange(reinterpret_cast<samplePtr>(out.data()), floatSample, 55, 10));
    EXPECT_EQ(out, Slice(all, 55, 65));
}

TEST_F(SequenceTest, StatisticsMatchTheSamples)
{
    auto s = SequenceOfBlocks(factory, { 300, 300, 300 });
    EXPECT_EQ(s->GetMinMax(10, 0, true), std::make_pair(0.f, 0.f));
    EXPECT_EQ(s->GetRMS(10, 0, true), 0.f);
    const auto all = ReadAll(*s);
    for (auto [start, len] : { std::pair { 10, 20 }, { 250, 400 }, { 0, 900 }, { 299, 2 } }) {
        const auto [lo, hi] = std::minmax_element(all.begin() + start, all.begin() + start + len);
        EXPECT_EQ(s->GetMinMax(start, len, true), std::make_pair(*lo, *hi)) << start;
        double squares = 0;
        for (int i = start; i < start + len; ++i)
            squares += double(all[i]) * all[i];
        EXPECT_NEAR(s->GetRMS(start, len, true), std::sqrt(squares / len), 1e-5) << start;
    }
    const auto view = s->GetSampleView(250, 400, true);
    std::vector<float> out(400);
    view.CopyTo(out.data(), out.size());
    EXPECT_EQ(out, Slice(all, 250, 650));
}

TEST_F(SequenceTest, AppendCollectsSamplesIntoBlocksOfTheIdealLength)
{
    auto s = Empty();
    const auto samples = GridRamp(FloatMax);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(s->Append(AsSamples(samples) + i * 400, floatSample, 100, 1, floatSample));
    EXPECT_TRUE(s->GetBlockArray().empty());
    s->Flush();
    EXPECT_EQ(BlockLengths(*s), std::vector<size_t> { 1000 });
    EXPECT_EQ(s->GetAppendBufferLen(), 0u);

    auto whole = Empty();
    EXPECT_TRUE(whole->Append(AsSamples(samples), floatSample, FloatMax, 1, floatSample));
    EXPECT_EQ(BlockLengths(*whole), std::vector<size_t> { FloatMax });
    EXPECT_EQ(whole->GetAppendBufferLen(), 0u);
    EXPECT_EQ(ReadAll(*whole), samples);

    // Interleaved input: every second sample
    auto strided = Empty();
    strided->Append(AsSamples(samples) + 4, floatSample, 50, 2, floatSample);
    strided->Flush();
    const auto read = ReadAll(*strided);
    for (size_t i = 0; i < 50; ++i)
        ASSERT_EQ(read[i], samples[1 + 2 * i]);
}

TEST_F(SequenceTest, FlushAndAppendFillAShortLastBlock)
{
    auto s = SequenceOfBlocks(factory, { 1000 });
    const auto samples = GridRamp(500, 5000);
    s->Append(AsSamples(samples), floatSample, 500, 1, floatSample);
    s->Flush();
    EXPECT_EQ(BlockLengths(*s), std::vector<size_t> { 1500 });
    EXPECT_EQ(s->GetBlockArray()[0].start, 0);

    auto longer = SequenceOfBlocks(factory, { 200000 });
    EXPECT_EQ(longer->GetIdealAppendLen(), 62144u);
    const auto more = GridRamp(70000);
    EXPECT_TRUE(longer->Append(AsSamples(more), floatSample, more.size(), 1, floatSample));
    EXPECT_EQ(BlockLengths(*longer), (std::vector<size_t> { 200000, 62144 }));
}

TEST_F(SequenceTest, AFailedFlushKeepsTheBufferedSamplesForARetry)
{
    auto failing = FailingSampleBlockFactory::Make();
    Sequence s(failing, SampleFormats(floatSample, floatSample));
    const auto samples = GridRamp(700);
    s.Append(AsSamples(samples), floatSample, samples.size(), 1, floatSample);
    failing->FailCreateAfter(1);
    EXPECT_THROW(s.Flush(), SimulatedStorageFailure);
    EXPECT_EQ(s.GetAppendBufferLen(), 700u);
    EXPECT_EQ(s.GetNumSamples(), 0);
    s.Flush();
    EXPECT_EQ(ReadAll(s), samples);
    EXPECT_EQ(s.GetAppendBufferLen(), 0u);
}

TEST_F(SequenceTest, SetSamplesRewritesOnlyTheBlocksItTouches)
{
    auto s = SequenceOfBlocks(factory, { 1000, 1000, 1000 });
    const auto before = s->GetBlockArray();
    factory->ResetCounts();
    const std::vector<float> ten(10, 0.5f);
    s->SetSamples(AsSamples(ten), floatSample, 1500, 10, floatSample);
    EXPECT_EQ(factory->GetCounts().blocksMade, 1u);
    EXPECT_EQ(s->GetBlockArray()[0].sb, before[0].sb);
    EXPECT_NE(s->GetBlockArray()[1].sb, before[1].sb);
    EXPECT_EQ(s->GetBlockArray()[2].sb, before[2].sb);
    EXPECT_EQ(ReadAll(*s)[1505], 0.5f);

    s->SetSilence(2000, 1000);
    EXPECT_LE(s->GetBlockArray()[2].sb->GetBlockId(), 0);

    // Outside the sequence: refused, nothing changed
    const auto kept = ReadAll(*s);
    EXPECT_THROW(s->SetSamples(AsSamples(ten), floatSample, -1, 10, floatSample), InconsistencyException);
    EXPECT_THROW(s->SetSamples(AsSamples(ten), floatSample, 2995, 10, floatSample), InconsistencyException);
    EXPECT_EQ(ReadAll(*s), kept);
}

TEST_F(SequenceTest, ConvertsTheStoredFormat)
{
    auto empty = Empty();
    EXPECT_TRUE(empty->ConvertToSampleFormat(int16Sample));
    EXPECT_EQ(empty->GetMaxBlockSize(), FloatMax);
    EXPECT_EQ(empty->GetSampleFormats(), SampleFormats(int16Sample, int16Sample));

    auto s = SequenceOfBlocks(factory, { 524288 }, int16Sample);
    const auto before = ReadAll(*s);
    std::vector<long long> reported;
    EXPECT_TRUE(s->ConvertToSampleFormat(floatSample, [&](sampleCount n) { reported.push_back(n.as_long_long()); }));
    EXPECT_EQ(BlockLengths(*s), (std::vector<size_t> { FloatMax, FloatMax }));
    EXPECT_EQ(reported, std::vector<long long> { 524288 });
    EXPECT_EQ(s->GetSampleFormats().Effective(), int16Sample);
    EXPECT_EQ(ReadAll(*s), before);
    EXPECT_FALSE(s->ConvertToSampleFormat(floatSample));

    // A cancelled conversion leaves formats, limits and blocks as they were
    const auto blocks = s->GetBlockArray();
    EXPECT_THROW(s->ConvertToSampleFormat(int16Sample, [](sampleCount) { throw std::runtime_error("cancel"); }),
        std::runtime_error);
    EXPECT_EQ(s->GetSampleFormats().Stored(), floatSample);
    EXPECT_EQ(s->GetMaxBlockSize(), FloatMax);
    EXPECT_EQ(s->GetBlockArray()[0].sb, blocks[0].sb);
}

TEST_F(SequenceTest, SplitsIntoNearlyEqualBlocks)
{
    BlockArray list;
    const auto samples = GridRamp(10);
    Sequence::SplitIntoBlocks(*factory, 4, floatSample, list, 100, AsSamples(samples), 10);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].sb->GetSampleCount(), 3u);
    EXPECT_EQ(list[1].sb->GetSampleCount(), 3u);
    EXPECT_EQ(list[2].sb->GetSampleCount(), 4u);
    EXPECT_EQ(list[1].start, 103);
    EXPECT_EQ(list[2].start, 106);
}

TEST_F(SequenceTest, CopySharesWholeBlocksWithinAFactory)
{
    auto s = SequenceOfBlocks(factory, { FloatMax, FloatMax, FloatMax });
    EXPECT_EQ(s->Copy(factory, 5, 5)->GetNumSamples(), 0);
    EXPECT_EQ(s->Copy(factory, 5, 5)->GetSampleFormats(), s->GetSampleFormats());

    auto one = s->Copy(factory, FloatMax, 2 * FloatMax);
    EXPECT_EQ(one->GetBlockArray()[0].sb, s->GetBlockArray()[1].sb);
    auto other = MemorySampleBlockFactory::Make();
    auto copied = s->Copy(other, FloatMax, 2 * FloatMax);
    EXPECT_NE(copied->GetBlockArray()[0].sb, s->GetBlockArray()[1].sb);
    EXPECT_EQ(other->GetCounts().blocksMade, 1u);

    factory->ResetCounts();
    auto middle = s->Copy(factory, FloatMax / 2, 2 * FloatMax + FloatMax / 2);
    EXPECT_EQ(BlockLengths(*middle), (std::vector<size_t> { FloatMax / 2, FloatMax, FloatMax / 2 }));
    EXPECT_EQ(middle->GetBlockArray()[1].sb, s->GetBlockArray()[1].sb);
    EXPECT_EQ(factory->GetCounts().blocksMade, 2u);
    EXPECT_EQ(ReadAll(*middle), Slice(ReadAll(*s), FloatMax / 2, 2 * FloatMax + FloatMax / 2));
}

TEST_F(SequenceTest, PasteRefusesBadPositionsAndFormats)
{
    LogCapture log;
    auto s = SequenceOfBlocks(factory, { 100 });
    auto src = SequenceOfBlocks(factory, { 10 });
    EXPECT_THROW(s->Paste(101, src.get()), InconsistencyException);
    EXPECT_EQ(log.Count("Sequence::Paste: sampleCount s 101 is < 0 or > mNumSamples 100)."), 1u);
    auto narrow = SequenceOfBlocks(factory, { 10 }, int16Sample);
    EXPECT_THROW(s->Paste(0, narrow.get()), InconsistencyException);
    EXPECT_EQ(log.Count("Sample format to be pasted, 16-bit PCM, does not match destination format, 32-bit float."), 1u);
    EXPECT_EQ(s->GetNumSamples(), 100);

    // An empty source changes nothing, not even the effective format
    Sequence target(factory, SampleFormats(int16Sample, floatSample));
    Sequence emptySource(factory, SampleFormats(floatSample, floatSample));
    target.Paste(0, &emptySource);
    EXPECT_EQ(target.GetSampleFormats().Effective(), int16Sample);
}

TEST_F(SequenceTest, PasteRewritesFewBlocks)
{
    auto s = SequenceOfBlocks(factory, { 1000, 1000 });
    auto src = SequenceOfBlocks(factory, { 10 });
    auto expected = ReadAll(*s);
    const auto inserted = ReadAll(*src);
    expected.insert(expected.begin() + 500, inserted.begin(), inserted.end());
    s->Paste(500, src.get());
    EXPECT_EQ(BlockLengths(*s), (std::vector<size_t> { 1010, 1000 }));
    EXPECT_EQ(s->GetBlockArray()[1].start, 1010);
    EXPECT_EQ(ReadAll(*s), expected);

    // At the end of a short last block: never the sharing branch
    auto shortEnd = SequenceOfBlocks(factory, { 100 });
    shortEnd->Paste(100, src.get());
    EXPECT_NE(shortEnd->GetBlockArray().back().sb, src->GetBlockArray()[0].sb);

    for (size_t count : { 4u, 5u }) {
        auto target = SequenceOfBlocks(factory, { FloatMax });
        auto source = SequenceOfBlocks(factory, std::vector<size_t>(count, 1000));
        auto model = ReadAll(*target);
        const auto added = ReadAll(*source);
        model.insert(model.begin() + 1000, added.begin(), added.end());
        target->Paste(1000, source.get());
        size_t shared = 0;
        for (const auto& block : target->GetBlockArray())
            for (const auto& srcBlock : source->GetBlockArray())
                shared += block.sb == srcBlock.sb;
        EXPECT_EQ(shared, count == 5 ? 1u : 0u) << count;
        EXPECT_EQ(ReadAll(*target), model) << count;
    }
}

TEST_F(SequenceTest, InsertedSilenceSharesOneBlock)
{
    auto s = Empty();
    s->InsertSilence(0, FloatMax * 5 / 2);
    const auto& blocks = s->GetBlockArray();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].sb, blocks[1].sb);
    EXPECT_EQ(blocks[2].sb->GetSampleCount(), FloatMax / 2);
    EXPECT_EQ(factory->GetCounts().blocksMade, 0u);
}

TEST_F(SequenceTest, DeleteRewritesFewBlocksAndMergesShortLeftovers)
{
    auto s = SequenceOfBlocks(factory, { FloatMax, FloatMax });
    const auto before = s->GetBlockArray();
    factory->ResetCounts();
    s->Delete(1000, 10);
    EXPECT_EQ(factory->GetCounts().blocksMade, 1u);
    EXPECT_EQ(s->GetBlockArray()[1].sb, before[1].sb);
    EXPECT_EQ(s->GetBlockArray()[1].start, FloatMax - 10);

    auto four = SequenceOfBlocks(factory, { FloatMax, FloatMax, FloatMax, FloatMax });
    auto model = ReadAll(*four);
    four->Delete(3 * FloatMax + 5, FloatMax - 5);
    model.erase(model.begin() + 3 * FloatMax + 5, model.end());
    EXPECT_EQ(BlockLengths(*four), (std::vector<size_t> { FloatMax, FloatMax, (FloatMax + 5) / 2, (FloatMax + 6) / 2 }));
    EXPECT_EQ(ReadAll(*four), model);

    auto first = SequenceOfBlocks(factory, { FloatMax, FloatMax });
    first->Delete(5, FloatMax - 5);
    EXPECT_EQ(BlockLengths(*first), (std::vector<size_t> { 5, FloatMax }));

    const auto kept = ReadAll(*first);
    EXPECT_THROW(first->Delete(0, -1), InconsistencyException);
    EXPECT_THROW(first->Delete(10, FloatMax), InconsistencyException);
    first->Delete(-100, 0);
    EXPECT_EQ(ReadAll(*first), kept);
}

TEST_F(SequenceTest, AnInconsistentResultIsRefusedAndTheArrayKept)
{
    LogCapture log;
    auto s = SequenceOfBlocks(factory, { 100, 100 });
    const auto before = s->GetBlockArray();
    BlockArray broken { { before[0].sb, 0 }, { before[1].sb, 101 } };
    EXPECT_THROW(s->CommitIfConsistent(std::move(broken), 201, wxT("test")), InconsistencyException);
    EXPECT_EQ(s->GetBlockArray()[1].start, 100);
    EXPECT_EQ(s->GetNumSamples(), 200);
    EXPECT_EQ(log.Count("*** Consistency check failed at"), 1u);
    EXPECT_EQ(log.Count("      ERROR"), 1u);
    EXPECT_EQ(log.Count("Please report this error to"), 1u);

    BlockArray more { { before[0].sb, 150 } };
    EXPECT_THROW(s->AppendIfConsistent(more, false, 300, wxT("test")), InconsistencyException);
    EXPECT_EQ(s->GetBlockArray().size(), 2u);
}

namespace {
struct Parsed
{
    bool accepted;
    std::unique_ptr<Sequence> sequence;
};

Parsed ParseSequence(const SampleBlockFactoryPtr& factory, const std::string& xml)
{
    Parsed result { false, std::make_unique<Sequence>(factory, SampleFormats(floatSample, floatSample)) };
    XMLFileReader reader;
    result.accepted = reader.ParseString(result.sequence.get(), wxString::FromUTF8(xml));
    return result;
}
} // namespace

TEST_F(SequenceTest, DocumentElementRoundTrips)
{
    auto s = SequenceOfBlocks(factory, { 100, 50, 70 }, int24Sample);
    s->SetSilence(100, 50);
    XMLStringWriter writer;
    s->WriteXML(writer);
    auto read = ParseSequence(factory, writer.ToStdString());
    ASSERT_TRUE(read.accepted);
    EXPECT_FALSE(read.sequence->GetErrorOpening());
    EXPECT_EQ(read.sequence->GetSampleFormats(), s->GetSampleFormats());
    EXPECT_EQ(read.sequence->GetMaxBlockSize(), s->GetMaxBlockSize());
    EXPECT_EQ(ReadAll(*read.sequence), ReadAll(*s));
    EXPECT_EQ(read.sequence->GetBlockArray()[0].sb, s->GetBlockArray()[0].sb);
}

TEST_F(SequenceTest, BadDocumentElementsAreRefusedOrRepaired)
{
    auto noAttributes = ParseSequence(factory, "<sequence/>");
    EXPECT_TRUE(noAttributes.accepted);
    EXPECT_EQ(noAttributes.sequence->GetSampleFormats(), SampleFormats(floatSample, floatSample));

    const char* refused[] = {
        R"(<sequence maxsamples="1023"/>)",
        R"(<sequence maxsamples="67108865"/>)",
        R"(<sequence maxsamples="many"/>)",
        R"(<sequence numsamples="-1"/>)",
        R"(<sequence sampleformat="131074"/>)",
        R"(<sequence sampleformat="131073" effectivesampleformat="262159"/>)",
    };
    for (const char* xml : refused) {
        auto parsed = ParseSequence(factory, xml);
        EXPECT_FALSE(parsed.accepted) << xml;
        EXPECT_TRUE(parsed.sequence->GetErrorOpening()) << xml;
    }

    // Gaps between blocks and a wrong count are repaired with warnings
    auto a = factory->Create(AsSamples(GridRamp(100)), 100, floatSample);
    auto b = factory->Create(AsSamples(GridRamp(100)), 100, floatSample);
    auto c = factory->Create(AsSamples(GridRamp(50)), 50, floatSample);
    LogCapture log;
    auto gap = ParseSequence(factory,
        "<sequence maxsamples=\"262144\" sampleformat=\"262159\" numsamples=\"9000000000000000000\">"
        "<waveblock start=\"0\" blockid=\"" + std::to_string(a->GetBlockId()) + "\"/>"
        "<waveblock start=\"100\" blockid=\"" + std::to_string(b->GetBlockId()) + "\"/>"
        "<waveblock start=\"250\" blockid=\"" + std::to_string(c->GetBlockId()) + "\"/></sequence>");
    EXPECT_TRUE(gap.accepted);
    EXPECT_TRUE(gap.sequence->GetErrorOpening());
    EXPECT_EQ(gap.sequence->GetBlockArray()[2].start, 200);
    EXPECT_EQ(gap.sequence->GetNumSamples(), 250);
    EXPECT_EQ(log.Count("Gap detected in project file."), 2u);
    EXPECT_TRUE(gap.sequence->ConsistencyCheck(wxT("read"), false));

    // A document that ends inside the element still leaves a consistent sequence
    auto cut = ParseSequence(factory,
        "<sequence numsamples=\"1607\"><waveblock start=\"0\" blockid=\"" + std::to_string(a->GetBlockId())
            + "\"/><waveblock sta");
    EXPECT_FALSE(cut.accepted);
    EXPECT_EQ(cut.sequence->GetNumSamples(), 100);
    EXPECT_TRUE(cut.sequence->ConsistencyCheck(wxT("cut short"), false));

    // A block the factory cannot make is the factory's inconsistency
    EXPECT_THROW(ParseSequence(factory, R"(<sequence><waveblock start="0"/></sequence>)"), InconsistencyException);
}

TEST_F(SequenceTest, ALoweredMaximumOrOverLongBlocksAreEditedSafely)
{
    // A damaged project: maximum lowered to 1024 while blocks hold up to 5000 samples
    auto a = factory->Create(AsSamples(GridRamp(5000)), 5000, floatSample);
    auto b = factory->Create(AsSamples(GridRamp(3000, 7)), 3000, floatSample);
    auto parsed = ParseSequence(factory,
        "<sequence maxsamples=\"1024\" sampleformat=\"262159\" numsamples=\"8000\">"
        "<waveblock start=\"0\" blockid=\"" + std::to_string(a->GetBlockId()) + "\"/>"
        "<waveblock start=\"5000\" blockid=\"" + std::to_string(b->GetBlockId()) + "\"/></sequence>");
    ASSERT_TRUE(parsed.accepted);
    auto& s = *parsed.sequence;
    auto model = ReadAll(s);

    const auto ones = std::vector<float>(20, 0.25f);
    s.SetSamples(AsSamples(ones), floatSample, 4990, 20, floatSample);
    std::copy(ones.begin(), ones.end(), model.begin() + 4990);
    EXPECT_EQ(ReadAll(s), model);

    s.Delete(100, 10);
    model.erase(model.begin() + 100, model.begin() + 110);
    EXPECT_EQ(ReadAll(s), model);

    const auto tail = GridRamp(3000, 11);
    s.Append(AsSamples(tail), floatSample, tail.size(), 1, floatSample);
    s.Flush();
    model.insert(model.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadAll(s), model);

    auto src = s.Copy(factory, 10, 6000);
    s.Paste(20, src.get());
    const auto inserted = Slice(model, 10, 6000);
    model.insert(model.begin() + 20, inserted.begin(), inserted.end());
    EXPECT_EQ(ReadAll(s), model);
    EXPECT_TRUE(s.ConsistencyCheck(wxT("damaged"), false));

    // Narrowing dithers: the samples stay within a few steps of 16 bits
    s.ConvertToSampleFormat(int16Sample);
    const auto converted = ReadAll(s);
    ASSERT_EQ(converted.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_NEAR(converted[i], model[i], 8.0 / 32768) << i;
}

TEST(SequenceBuffers, EnsureBufferSizeGrowsOnlyBuffersInUse)
{
    Sequence::SampleBuffer first(10, floatSample), unused;
    size_t size = 10;
    Sequence::EnsureBufferSize(first, floatSample, size, 100, &unused);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(unused.ptr(), nullptr);
    Sequence::SampleBuffer second(10, floatSample);
    Sequence::EnsureBufferSize(first, floatSample, size, 200, &second);
    EXPECT_NE(second.ptr(), nullptr);
    EXPECT_EQ(size, 200u);
}

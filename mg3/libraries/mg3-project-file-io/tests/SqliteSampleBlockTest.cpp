#include "SqliteSampleBlockFactory.h"

#include "DBConnection.h"
#include "FaultyVfs.h"
#include "FileException.h"
#include "IniSettings.h"
#include "InconsistencyException.h"
#include "MarigoldProject.h"
#include "RecordingBasicUI.h"
#include "Sqlite3Program.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <thread>
#include <vector>

namespace {

class SqliteSampleBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto db = std::make_unique<DBConnection>(project, std::make_shared<DBConnectionErrors>(), nullptr);
        ASSERT_EQ(db->Open(path), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db->DB(),
                      "CREATE TABLE sampleblocks(blockid INTEGER PRIMARY KEY AUTOINCREMENT, sampleformat INTEGER,"
                      " summin REAL, summax REAL, sumrms REAL, summary256 BLOB, summary64k BLOB, samples BLOB);",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        ConnectionPtr::Get(*project).mpConnection = std::move(db);
        factory = SampleBlockFactory::Make(*project);
    }
    void TearDown() override { CloseFile(); }

    void CloseFile()
    {
        if (auto& db = ConnectionPtr::Get(*project).mpConnection) {
            db->Close();
            db.reset();
        }
    }

    DBConnection& Connection() { return *ConnectionPtr::Get(*project).mpConnection; }

    SampleBlockPtr FromFloats(const std::vector<float>& samples)
    {
        return factory->Create(reinterpret_cast<constSamplePtr>(samples.data()), samples.size(), floatSample);
    }

    std::string Rows() { return Sqlite3(path, "SELECT group_concat(blockid) FROM sampleblocks;"); }

    // Every file of the test goes through it; it fails nothing until armed
    testsupport::FaultyVfs vfs;
    testsupport::RecordingBasicUI ui;
    testsupport::TempFolder folder;
    std::string path = folder / "blocks.mgp4";
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    SampleBlockFactoryPtr factory;
};

std::vector<float> Summary(const SampleBlock& block, bool coarse, size_t frames)
{
    std::vector<float> values(frames * 3);
    if (coarse)
        EXPECT_TRUE(block.GetSummary64k(values.data(), 0, frames));
    else
        EXPECT_TRUE(block.GetSummary256(values.data(), 0, frames));
    return values;
}

} // namespace

TEST_F(SqliteSampleBlockTest, SummariesWeighEachEntryByTheSamplesItHolds)
{
    const float v = -0.5f;
    {
        auto block = FromFloats({ v });
        const auto fine = Summary(*block, false, 256);
        EXPECT_EQ(fine[0], v);
        EXPECT_EQ(fine[1], v);
        EXPECT_FLOAT_EQ(fine[2], 0.5f);
        EXPECT_EQ(fine[3], FLT_MAX);
        EXPECT_EQ(fine[4], -FLT_MAX);
        EXPECT_EQ(fine[5], 0.0f);
        // One sample: its RMS, not sixteen times it
        EXPECT_EQ(Summary(*block, true, 1), (std::vector<float> { v, v, 0.5f }));
        const auto stats = block->GetStats();
        EXPECT_FLOAT_EQ(stats.RMS, 0.5f);
        EXPECT_EQ(stats.min, v);
    }
    std::vector<float> samples(65537, 0.25f);
    samples.back() = v;
    auto block = FromFloats(samples);
    const auto coarse = Summary(*block, true, 2);
    EXPECT_FLOAT_EQ(coarse[2], 0.25f);
    EXPECT_EQ(coarse[3], v);
    EXPECT_FLOAT_EQ(coarse[5], 0.5f);
    EXPECT_EQ(Sqlite3(path, "SELECT length(summary256), length(summary64k), length(samples) FROM sampleblocks;"),
        "6144|24|262148");
}

TEST_F(SqliteSampleBlockTest, SamplesReadBackInAnyFormatAndShortReadsSayWhatTheyRead)
{
    const std::vector<int16_t> stored { 0, 16384, -32768, 32767 };
    auto block = factory->Create(reinterpret_cast<constSamplePtr>(stored.data()), stored.size(), int16Sample);
    EXPECT_EQ(block->GetSampleFormat(), int16Sample);

    std::vector<int16_t> same(4);
    EXPECT_EQ(block->ReadSamples(reinterpret_cast<samplePtr>(same.data()), int16Sample, 0, 4), 4u);
    EXPECT_EQ(same, stored);

    std::vector<float> floats(6, 9.0f);
    // Two samples past the end: what was read is reported, the rest is zeroed
    EXPECT_EQ(block->ReadSamples(reinterpret_cast<samplePtr>(floats.data()), floatSample, 0, 6), 4u);
    EXPECT_EQ(floats, (std::vector<float> { 0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, 0.0f, 0.0f }));

    const auto beyond = block->GetStats(4, 10);
    EXPECT_EQ(beyond.min, FLT_MAX);
    EXPECT_EQ(beyond.max, -FLT_MAX);
    EXPECT_EQ(beyond.RMS, 0.0f);
    EXPECT_EQ(block->GetStats(1, 0).RMS, 0.0f);
    EXPECT_EQ(block->GetStats(1, 1).max, 0.5f);
}

TEST_F(SqliteSampleBlockTest, SilentBlocksHaveNoRowAndAreSharedByLength)
{
    auto silent = factory->CreateFromId(floatSample, -1000);
    EXPECT_EQ(silent, factory->CreateSilent(1000, int16Sample));
    EXPECT_EQ(silent->GetSampleCount(), 1000u);
    EXPECT_EQ(silent->GetSpaceUsage(), 0u);
    EXPECT_EQ(*silent->GetFloatView(true), std::vector<float>(1000, 0.0f));
    XMLStringWriter writer;
    writer.StartTag("waveblock");
    silent->WriteXML(writer);
    writer.EndTag("waveblock");
    EXPECT_NE(writer.Find("blockid=\"-1000\""), wxNOT_FOUND);
    EXPECT_EQ(factory->CreateFromId(floatSample, 0)->GetSampleCount(), 0u);
    silent.reset();
    EXPECT_EQ(Rows(), "");

    // A damaged id is refused, never negated into a huge silence
    EXPECT_THROW(factory->CreateFromId(floatSample, std::numeric_limits<long long>::min()), InconsistencyException);
    const auto hugeSilence = std::to_string(std::numeric_limits<long long>::min());
    EXPECT_THROW(factory->CreateFromXML(
                     floatSample, { { "blockid", XMLAttributeValueView { std::string_view { hugeSilence } } } }),
        InconsistencyException);
}

TEST_F(SqliteSampleBlockTest, ARowLivesAsLongAsItsBlockUnlessTheProjectCloses)
{
    auto first = FromFloats({ 0.1f, 0.2f });
    auto second = FromFloats({ 0.3f });
    auto kept = FromFloats({ 0.4f });
    const auto firstId = first->GetBlockId();
    EXPECT_EQ(Rows(), "1,2,3");
    EXPECT_GT(first->GetSpaceUsage(), 8u);

    // One object per row; a "blockid" that is not a number is skipped
    const std::string notNumber = "x";
    EXPECT_EQ(factory->CreateFromXML(floatSample,
                  { { "blockid", XMLAttributeValueView { std::string_view { notNumber } } },
                      { "blockid", XMLAttributeValueView { static_cast<long long>(firstId) } } }),
        first);

    second.reset();
    EXPECT_EQ(Rows(), "1,3");
    EXPECT_EQ(factory->GetActiveBlockIds(), (SampleBlockFactory::SampleBlockIDs { 1, 3 }));

    kept->KeepOnClose();
    kept.reset();
    Connection().SetBypassFlag(true);
    first.reset();
    EXPECT_EQ(Rows(), "1,3");
    Connection().SetBypassFlag(false);

    // Loaded again from its row, with its values
    auto loaded = factory->CreateFromId(floatSample, firstId);
    std::vector<float> samples(2);
    loaded->ReadSamples(reinterpret_cast<samplePtr>(samples.data()), floatSample, 0, 2);
    EXPECT_EQ(samples, (std::vector<float> { 0.1f, 0.2f }));
    EXPECT_FLOAT_EQ(loaded->GetStats().max, 0.2f);
}

TEST_F(SqliteSampleBlockTest, DamagedRowsFailTheReadAndNeverCrash)
{
    ASSERT_EQ(sqlite3_exec(Connection().DB(),
                  "INSERT INTO sampleblocks VALUES (10, 12345, 0, 0, 0, NULL, NULL, x'0000');"
                  "INSERT INTO sampleblocks VALUES (11, 262159, -1, 1, 0.5, NULL, NULL, x'000000000000');",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_THROW(factory->CreateFromId(floatSample, 9), FileException); // no such row
    EXPECT_THROW(factory->CreateFromId(floatSample, 10), FileException); // unknown format
    // Six bytes of floats: the one whole sample
    auto odd = factory->CreateFromId(floatSample, 11);
    EXPECT_EQ(odd->GetSampleCount(), 1u);
    std::vector<float> summary(3, 7.0f);
    EXPECT_FALSE(odd->GetSummary256(summary.data(), 0, 1) && summary[0] == 7.0f);
    odd->KeepOnClose();
}

TEST_F(SqliteSampleBlockTest, AFailedWriteInsertsNothingAndSaysSo)
{
    // Samples over the length limit make their binding fail
    sqlite3_limit(Connection().DB(), SQLITE_LIMIT_LENGTH, 1000);
    EXPECT_THROW(FromFloats(std::vector<float>(1000, 0.5f)), FileException);
    sqlite3_limit(Connection().DB(), SQLITE_LIMIT_LENGTH, 1000000000);
    EXPECT_EQ(Rows(), "");

    vfs.Arm(testsupport::FaultyVfs::Write, 1, SQLITE_FULL, "-wal");
    EXPECT_THROW(FromFloats({ 0.5f }), FileException);
    vfs.Disarm();
    auto block = FromFloats({ 0.5f });
    EXPECT_EQ(Rows(), std::to_string(block->GetBlockId()));
}

TEST_F(SqliteSampleBlockTest, BlocksAreReadFromManyThreadsAtOnce)
{
    std::vector<float> samples(100000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 1000) / 1000.0f;
    auto block = FromFloats(samples);
    std::vector<std::thread> readers;
    std::atomic<int> mismatches { 0 };
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                std::vector<float> part(1000);
                block->ReadSamples(reinterpret_cast<samplePtr>(part.data()), floatSample, 1000 * (t + i), 1000);
                if (part[5] != samples[1000 * (t + i) + 5])
                    ++mismatches;
                if ((*block->GetFloatView(true))[777] != samples[777])
                    ++mismatches;
            }
        });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(mismatches, 0);
}

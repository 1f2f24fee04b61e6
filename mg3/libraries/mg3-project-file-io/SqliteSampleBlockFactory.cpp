#include "SqliteSampleBlockFactory.h"

#include "DBConnection.h"
#include "Dither.h"
#include "MarigoldException.h"
#include "MarigoldProject.h"
#include "ProjectFileIO.h"
#include "Track.h"
#include "UndoManager.h"
#include "UndoTracks.h"
#include "BasicUI.h"
#include "XMLWriter.h"

#include <sqlite3.h>

#include <wx/debug.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// A silent block longer than this cannot come from a sequence; such an id is damage
constexpr SampleBlockID LongestSilence = SampleBlockID { 1 } << 31;

constexpr size_t SummaryEntryBytes = 3 * sizeof(float);

const char* const SelectSamples = "SELECT samples FROM sampleblocks WHERE blockid = ?1;";
const char* const SelectSummary256 = "SELECT summary256 FROM sampleblocks WHERE blockid = ?1;";
const char* const SelectSummary64k = "SELECT summary64k FROM sampleblocks WHERE blockid = ?1;";
const char* const SelectBlock = "SELECT sampleformat, summin, summax, sumrms,       length(samples)"
                                "  FROM sampleblocks WHERE blockid = ?1;";
const char* const InsertBlockRow = "INSERT INTO sampleblocks (sampleformat, summin, summax, sumrms,"
                                   "                          summary256, summary64k, samples)"
                                   "                         VALUES(?1,?2,?3,?4,?5,?6,?7);";
const char* const DeleteBlockRow = "DELETE FROM sampleblocks WHERE blockid = ?1;";

bool IsKnownFormat(long long format)
{
    return format == int16Sample || format == int24Sample || format == floatSample;
}

//! Clears the bindings and resets the statement on every way out
struct StatementUse
{
    sqlite3_stmt* stmt;
    ~StatementUse()
    {
        sqlite3_clear_bindings(stmt);
        sqlite3_reset(stmt);
    }
};

} // namespace

class SqliteSampleBlock final : public SampleBlock
{
public:
    explicit SqliteSampleBlock(const std::shared_ptr<SqliteSampleBlockFactory>& factory)
        : mFactory { factory }
    { }
    ~SqliteSampleBlock() override;

    void KeepOnClose() noexcept override { mLocked = true; }
    SampleBlockID GetBlockId() const override { return mBlockID; }
    std::shared_ptr<const std::vector<float>> GetFloatView(bool mayThrow) const override;
    sampleFormat GetSampleFormat() const override { return mSampleFormat; }
    size_t GetSampleCount() const override { return mSampleCount; }
    bool GetSummary256(float* dest, size_t frameOffset, size_t numFrames) const override
    {
        return ReadSummary(dest, frameOffset, numFrames, DBConnection::ReadSummary256, SelectSummary256);
    }
    bool GetSummary64k(float* dest, size_t frameOffset, size_t numFrames) const override
    {
        return ReadSummary(dest, frameOffset, numFrames, DBConnection::ReadSummary64k, SelectSummary64k);
    }
    size_t GetSpaceUsage() const override;
    void WriteXML(XMLWriter& writer) const override { writer.WriteAttr("blockid", static_cast<long long>(mBlockID)); }

    void StoreSamples(constSamplePtr src, size_t count, sampleFormat format);
    void SetSizes(size_t count, sampleFormat format);
    void Load(SampleBlockID id);
    void MakeSilent(size_t count)
    {
        mBlockID = -static_cast<SampleBlockID>(count);
        SetSizes(count, floatSample);
        mValid = true;
    }
    bool IsSilent() const { return mBlockID <= 0; }

protected:
    size_t DoReadSamples(samplePtr dest, sampleFormat destFormat, size_t offset, size_t count) const override;
    SampleStats DoGetStats(size_t start, size_t count) const override;
    SampleStats DoGetStats() const override
    {
        return { static_cast<float>(mSumMin), static_cast<float>(mSumMax), static_cast<float>(mSumRms) };
    }

private:
    DBConnection* Connection() const;
    void CalcSummary();
    void Commit();
    void Delete();
    size_t GetBlob(void* dest, sampleFormat destFormat, DBConnection::StatementId id, const char* sql,
        sampleFormat srcFormat, size_t srcOffset, size_t srcBytes) const;
    bool ReadSummary(
        float* dest, size_t frameOffset, size_t numFrames, DBConnection::StatementId id, const char* sql) const;

    mutable std::weak_ptr<std::vector<float>> mFloatCache;
    mutable std::mutex mFloatCacheMutex;
    std::shared_ptr<SqliteSampleBlockFactory> mFactory;
    bool mValid { false };
    bool mLocked { false };
    SampleBlockID mBlockID { 0 };
    std::vector<char> mSamples;
    size_t mSampleBytes { 0 };
    size_t mSampleCount { 0 };
    sampleFormat mSampleFormat { floatSample };
    std::vector<char> mSummary256;
    std::vector<char> mSummary64k;
    size_t mSummary256Bytes { 0 };
    size_t mSummary64kBytes { 0 };
    double mSumMin { 0 };
    double mSumMax { 0 };
    double mSumRms { 0 };
};

DBConnection* SqliteSampleBlock::Connection() const
{
    if (!mFactory)
        return nullptr;
    auto& connection = mFactory->mConnectionHolder->mpConnection;
    if (!connection)
        throw SimpleMessageBoxException { ExceptionKind::Internal,
            TranslatableString { "project-file-io", "Connection to project file is null" },
            TranslatableString { "project-file-io", "Warning" }, "Error:_Disk_full_or_not_writable" };
    return connection.get();
}

void SqliteSampleBlock::SetSizes(size_t count, sampleFormat format)
{
    mSampleFormat = format;
    mSampleCount = count;
    mSampleBytes = count * SAMPLE_SIZE(format);
    const size_t frames64k = (count + 65535) / 65536;
    mSummary256Bytes = frames64k * 256 * SummaryEntryBytes;
    mSummary64kBytes = frames64k * SummaryEntryBytes;
}

void SqliteSampleBlock::StoreSamples(constSamplePtr src, size_t count, sampleFormat format)
{
    SetSizes(count, format);
    mSamples.assign(src, src + mSampleBytes);
    CalcSummary();
    Commit();
}

void SqliteSampleBlock::CalcSummary()
{
    std::vector<float> converted;
    const float* samples;
    if (mSampleFormat == floatSample)
        samples = reinterpret_cast<const float*>(mSamples.data());
    else {
        converted.resize(mSampleCount);
        CopySamples(mSamples.data(), mSampleFormat, reinterpret_cast<samplePtr>(converted.data()), floatSample,
            mSampleCount, DitherType::none);
        samples = converted.data();
    }

    const size_t entries256 = mSummary256Bytes / SummaryEntryBytes;
    const size_t entries64k = mSummary64kBytes / SummaryEntryBytes;
    std::vector<float> summary256(entries256 * 3);
    std::vector<float> summary64k(entries64k * 3);
    // Samples behind each 256 entry: the 64k RMS weighs every entry by what it holds
    std::vector<size_t> counts256(entries256, 0);

    double totalSquares = 0;
    const size_t groups = (mSampleCount + 255) / 256;
    for (size_t g = 0; g < groups; ++g) {
        const size_t first = g * 256;
        const size_t n = std::min<size_t>(256, mSampleCount - first);
        float min = samples[first], max = samples[first], squares = 0;
        for (size_t i = first; i < first + n; ++i) {
            min = std::min(min, samples[i]);
            max = std::max(max, samples[i]);
            squares += samples[i] * samples[i];
        }
        summary256[3 * g] = min;
        summary256[3 * g + 1] = max;
        summary256[3 * g + 2] = std::sqrt(squares / n);
        counts256[g] = n;
        totalSquares += squares;
    }
    for (size_t g = groups; g < entries256; ++g) {
        summary256[3 * g] = FLT_MAX;
        summary256[3 * g + 1] = -FLT_MAX;
        summary256[3 * g + 2] = 0;
    }
    mSumRms = mSampleCount ? std::sqrt(totalSquares / static_cast<double>(mSampleCount)) : 0;

    double sumMin = mSampleCount ? FLT_MAX : 0, sumMax = mSampleCount ? -FLT_MAX : 0;
    for (size_t k = 0; k < entries64k; ++k) {
        float min = FLT_MAX, max = -FLT_MAX, weightedSquares = 0;
        size_t present = 0;
        for (size_t g = k * 256; g < (k + 1) * 256; ++g) {
            min = std::min(min, summary256[3 * g]);
            max = std::max(max, summary256[3 * g + 1]);
            const float rms = summary256[3 * g + 2];
            weightedSquares += rms * rms * static_cast<float>(counts256[g]);
            present += counts256[g];
        }
        summary64k[3 * k] = min;
        summary64k[3 * k + 1] = max;
        summary64k[3 * k + 2]
            = present ? static_cast<float>(std::sqrt(weightedSquares / static_cast<double>(present))) : 0;
        sumMin = std::min<double>(sumMin, min);
        sumMax = std::max<double>(sumMax, max);
    }
    mSumMin = sumMin;
    mSumMax = sumMax;

    mSummary256.assign(reinterpret_cast<const char*>(summary256.data()),
        reinterpret_cast<const char*>(summary256.data()) + mSummary256Bytes);
    mSummary64k.assign(reinterpret_cast<const char*>(summary64k.data()),
        reinterpret_cast<const char*>(summary64k.data()) + mSummary64kBytes);
}

void SqliteSampleBlock::Commit()
{
    auto* connection = Connection();
    std::lock_guard lock { connection->GetWriteMutex() };
    auto* stmt = connection->Prepare(DBConnection::InsertBlock, InsertBlockRow);
    StatementUse use { stmt };
    // A row with a missing value would be a damaged block: nothing is inserted then
    if (sqlite3_bind_int(stmt, 1, static_cast<int>(mSampleFormat)) != SQLITE_OK
        || sqlite3_bind_double(stmt, 2, mSumMin) != SQLITE_OK || sqlite3_bind_double(stmt, 3, mSumMax) != SQLITE_OK
        || sqlite3_bind_double(stmt, 4, mSumRms) != SQLITE_OK
        || sqlite3_bind_blob64(stmt, 5, mSummary256.data(), mSummary256Bytes, SQLITE_STATIC) != SQLITE_OK
        || sqlite3_bind_blob64(stmt, 6, mSummary64k.data(), mSummary64kBytes, SQLITE_STATIC) != SQLITE_OK
        || sqlite3_bind_blob64(stmt, 7, mSamples.data(), mSampleBytes, SQLITE_STATIC) != SQLITE_OK) {
        wxLogDebug("SqliteSampleBlock::Commit - binding failed: %s", connection->LastMessage());
        connection->ThrowFileException(true);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        wxLogDebug("SqliteSampleBlock::Commit - SQLITE error %s", connection->LastMessage());
        connection->ThrowFileException(true);
    }
    mBlockID = sqlite3_last_insert_rowid(connection->DB());
    mSamples = {};
    mSummary256 = {};
    mSummary64k = {};
    {
        std::lock_guard cacheLock { mFloatCacheMutex };
        mFloatCache.reset();
    }
    mValid = true;
}

void SqliteSampleBlock::Load(SampleBlockID id)
{
    mValid = false;
    mSampleCount = 0;
    mSampleBytes = 0;
    auto* connection = Connection();
    auto* stmt = connection->Prepare(DBConnection::LoadBlock, SelectBlock);
    StatementUse use { stmt };
    if (sqlite3_bind_int64(stmt, 1, id) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW) {
        wxLogDebug("SqliteSampleBlock::Load - SQLITE error %s", connection->LastMessage());
        connection->ThrowFileException(false);
    }
    const long long format = sqlite3_column_int64(stmt, 0);
    // A format this program does not know cannot be read as samples
    if (!IsKnownFormat(format)) {
        wxLogDebug("SqliteSampleBlock::Load - unknown sample format %lld in block %lld", format, id);
        connection->ThrowFileException(false);
    }
    mBlockID = id;
    mSampleFormat = static_cast<sampleFormat>(format);
    mSumMin = sqlite3_column_double(stmt, 1);
    mSumMax = sqlite3_column_double(stmt, 2);
    mSumRms = sqlite3_column_double(stmt, 3);
    // A length that is no whole number of samples reads as the samples it holds
    mSampleBytes = static_cast<size_t>(std::max<long long>(0, sqlite3_column_int64(stmt, 4)));
    mSampleCount = mSampleBytes / SAMPLE_SIZE(mSampleFormat);
    mValid = true;
}

size_t SqliteSampleBlock::GetBlob(void* dest, sampleFormat destFormat, DBConnection::StatementId id, const char* sql,
    sampleFormat srcFormat, size_t srcOffset, size_t srcBytes) const
{
    auto* connection = Connection();
    if (!mValid)
        const_cast<SqliteSampleBlock*>(this)->Load(mBlockID);
    auto* stmt = connection->Prepare(id, sql);
    StatementUse use { stmt };
    if (sqlite3_bind_int64(stmt, 1, mBlockID) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW) {
        wxLogDebug("SqliteSampleBlock::GetBlob - SQLITE error %s", connection->LastMessage());
        connection->ThrowFileException(false);
    }
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    const size_t length = static_cast<size_t>(sqlite3_column_bytes(stmt, 0));
    const size_t offset = std::min(srcOffset, length);
    const size_t srcSize = SAMPLE_SIZE(srcFormat);
    const size_t copied = (std::min(srcBytes, length - offset) / srcSize) * srcSize;
    const size_t requested = srcBytes / srcSize;
    if (copied > 0)
        CopySamples(blob + offset, srcFormat, static_cast<samplePtr>(dest), destFormat, copied / srcSize);
    if (copied / srcSize < requested)
        ClearSamples(static_cast<samplePtr>(dest), destFormat, copied / srcSize, requested - copied / srcSize);
    return copied;
}

size_t SqliteSampleBlock::DoReadSamples(samplePtr dest, sampleFormat destFormat, size_t offset, size_t count) const
{
    if (IsSilent()) {
        ClearSamples(dest, destFormat, 0, count);
        return count;
    }
    const size_t size = SAMPLE_SIZE(mSampleFormat);
    return GetBlob(
               dest, destFormat, DBConnection::ReadSamples, SelectSamples, mSampleFormat, offset * size, count * size)
        / size;
}

bool SqliteSampleBlock::ReadSummary(
    float* dest, size_t frameOffset, size_t numFrames, DBConnection::StatementId id, const char* sql) const
{
    if (!IsSilent()) {
        try {
            GetBlob(dest, floatSample, id, sql, floatSample, frameOffset * SummaryEntryBytes,
                numFrames * SummaryEntryBytes);
            return true;
        } catch (const MarigoldException&) { }
    }
    std::memset(dest, 0, numFrames * SummaryEntryBytes);
    return IsSilent();
}

SampleStats SqliteSampleBlock::DoGetStats(size_t start, size_t count) const
{
    if (IsSilent())
        return {};
    if (!mValid)
        const_cast<SqliteSampleBlock*>(this)->Load(mBlockID);
    if (start >= mSampleCount || count == 0)
        return { FLT_MAX, -FLT_MAX, 0 };
    count = std::min(count, mSampleCount - start);
    std::vector<float> samples(count);
    DoReadSamples(reinterpret_cast<samplePtr>(samples.data()), floatSample, start, count);
    float min = FLT_MAX, max = -FLT_MAX, squares = 0;
    for (float v : samples) {
        min = std::min(min, v);
        max = std::max(max, v);
        squares += v * v;
    }
    return { min, max, std::sqrt(squares / static_cast<float>(count)) };
}

std::shared_ptr<const std::vector<float>> SqliteSampleBlock::GetFloatView(bool mayThrow) const
{
    // A weak pointer is no atomic: even the look at the cache takes the lock
    std::lock_guard lock { mFloatCacheMutex };
    if (auto cached = mFloatCache.lock())
        return cached;
    auto samples = std::make_shared<std::vector<float>>(mSampleCount);
    try {
        DoReadSamples(reinterpret_cast<samplePtr>(samples->data()), floatSample, 0, mSampleCount);
    } catch (...) {
        if (mayThrow)
            throw;
        std::fill(samples->begin(), samples->end(), 0.0f);
    }
    mFloatCache = samples;
    return samples;
}

size_t SqliteSampleBlock::GetSpaceUsage() const
{
    if (IsSilent())
        return 0;
    return static_cast<size_t>(ProjectFileIO::DiskUsage(*Connection(), mBlockID));
}

void SqliteSampleBlock::Delete()
{
    auto* connection = Connection();
    std::lock_guard lock { connection->GetWriteMutex() };
    auto* stmt = connection->Prepare(DBConnection::DeleteBlock, DeleteBlockRow);
    StatementUse use { stmt };
    if (sqlite3_bind_int64(stmt, 1, mBlockID) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
        wxLogDebug("%s", connection->LastMessage());
        connection->ThrowFileException(true);
    }
}

SqliteSampleBlock::~SqliteSampleBlock()
{
    if (mFactory && mFactory->purgeCallback)
        mFactory->purgeCallback(*this);
    if (mBlockID >= 1 && !mLocked) {
        try {
            auto* connection = Connection();
            if (connection && !connection->GetBypassFlag() && !connection->IsNamedBySavedDocument(mBlockID))
                Delete();
        } catch (const MarigoldException&) {
            MarigoldException::EnqueueAction(
                std::current_exception(), [](MarigoldException* e) { e->ReportDeferred(); });
        } catch (...) { }
    }
}

SqliteSampleBlockFactory::SqliteSampleBlockFactory(MarigoldProject& project)
    : mProject { project }
    , mConnectionHolder { ConnectionPtr::Get(project).shared_from_this() }
{
    mUndoSubscription = UndoManager::Get(project).Subscribe([this](const UndoRedoMessage& message) {
        if (message.type == UndoRedoMessage::DiscardBegins)
            OnBeginPurge(message.begin, message.end);
        else if (message.type == UndoRedoMessage::DiscardEnds)
            OnEndPurge();
    });
}

size_t SqliteSampleBlockFactory::EstimateRemovedBlocks(size_t begin, size_t end)
{
    auto& inspector = ProjectFileIO::InspectBlocks();
    if (!inspector)
        return 0;
    auto& manager = UndoManager::Get(mProject);
    BlockIDs kept;
    const auto keep = [&](const UndoStackElem& elem) {
        if (auto tracks = FindStateTracks(elem))
            inspector(*tracks, kept, [](const SampleBlock&) {});
    };
    manager.Visit(keep, 0, begin);
    manager.Visit(keep, end, manager.StateCount());
    if (const int saved = manager.SavedIndex(); saved >= 0)
        manager.Visit(keep, static_cast<size_t>(saved), static_cast<size_t>(saved) + 1);
    inspector(TrackList::Get(mProject), kept, [](const SampleBlock&) {});

    BlockIDs seen;
    BlockIDs doomed;
    manager.Visit(
        [&](const UndoStackElem& elem) {
            if (auto tracks = FindStateTracks(elem))
                inspector(*tracks, seen, [&](const SampleBlock& block) {
                    if (const auto id = block.GetBlockId(); id > 0 && !kept.count(id))
                        doomed.insert(id);
                });
        },
        begin, end);
    return doomed.size();
}

void SqliteSampleBlockFactory::OnBeginPurge(size_t begin, size_t end)
{
    const auto total = EstimateRemovedBlocks(begin, end);
    if (total == 0)
        return;
    struct Progress
    {
        uint64_t count { 0 };
        std::unique_ptr<BasicUI::ProgressDialog> dialog;
        std::chrono::system_clock::time_point start { std::chrono::system_clock::now() };
        uint64_t total;
    };
    auto progress = std::make_shared<Progress>();
    progress->total = total;
    purgeCallback = [progress](const SampleBlock&) {
        ++progress->count;
        if (progress->dialog)
            progress->dialog->Report(progress->count, progress->total);
        else if (std::chrono::system_clock::now() - progress->start >= std::chrono::milliseconds { 200 })
            progress->dialog = BasicUI::MakeProgressDialog(TranslatableString { "project-file-io", "Progress" },
                TranslatableString { "project-file-io", "Discarding undo/redo history" }, 0, {});
    };
}

void SqliteSampleBlockFactory::OnEndPurge()
{
    purgeCallback = nullptr;
}

SqliteSampleBlockFactory::~SqliteSampleBlockFactory() = default;

SampleBlockFactory::SampleBlockIDs SqliteSampleBlockFactory::GetActiveBlockIds()
{
    SampleBlockIDs ids;
    for (auto it = mAllBlocks.begin(); it != mAllBlocks.end();) {
        if (it->second.expired())
            it = mAllBlocks.erase(it);
        else {
            ids.insert(it->first);
            ++it;
        }
    }
    return ids;
}

SampleBlockPtr SqliteSampleBlockFactory::DoCreate(constSamplePtr src, size_t numsamples, sampleFormat srcformat)
{
    auto block = std::make_shared<SqliteSampleBlock>(shared_from_this());
    block->StoreSamples(src, numsamples, srcformat);
    mAllBlocks[block->GetBlockId()] = block;
    return block;
}

SampleBlockPtr SqliteSampleBlockFactory::DoCreateSilent(size_t numsamples, sampleFormat)
{
    static std::map<SampleBlockID, std::shared_ptr<SqliteSampleBlock>> silentBlocks;
    static std::mutex silentMutex;
    std::lock_guard lock { silentMutex };
    auto& entry = silentBlocks[-static_cast<SampleBlockID>(numsamples)];
    if (!entry) {
        entry = std::make_shared<SqliteSampleBlock>(nullptr);
        entry->MakeSilent(numsamples);
    }
    return entry;
}

SampleBlockPtr SqliteSampleBlockFactory::DoCreateFromXML(sampleFormat srcformat, const AttributesList& attrs)
{
    for (const auto& [name, value] : attrs) {
        long long id;
        if (name == "blockid" && value.GetLongLong(id))
            return DoCreateFromId(srcformat, id);
    }
    return nullptr;
}

SampleBlockPtr SqliteSampleBlockFactory::DoCreateFromId(sampleFormat srcformat, SampleBlockID id)
{
    if (id <= 0) {
        // Also keeps the negation from overflowing
        if (id < -LongestSilence)
            return nullptr;
        return DoCreateSilent(static_cast<size_t>(-id), floatSample);
    }
    auto& entry = mAllBlocks[id];
    if (auto block = entry.lock())
        return block;
    auto block = std::make_shared<SqliteSampleBlock>(shared_from_this());
    block->SetSizes(0, srcformat);
    block->Load(id);
    entry = block;
    return block;
}

namespace {

struct Installation
{
    Installation()
        : previous { SampleBlockFactory::InstallFactoryMaker(
            [](MarigoldProject& project) { return std::make_shared<SqliteSampleBlockFactory>(project); }) }
    { }
    ~Installation() { SampleBlockFactory::InstallFactoryMaker(std::move(previous)); }
    SampleBlockFactory::FactoryMaker previous;
} installation;

} // namespace

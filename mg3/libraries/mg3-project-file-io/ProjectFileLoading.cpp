#include "ProjectFileIO.h"

#include "BasicUI.h"
#include "BufferedProjectBlobStream.h"
#include "MarigoldProject.h"
#include "ProjectFileIOExtension.h"
#include "ProjectSerializer.h"
#include "Track.h"

#include <sqlite3.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace {

TranslatableString Text(const char* text)
{
    return TranslatableString { "project-file-io", text };
}

//! Collects the ids of every "waveblock" of a document
class BlockIdsHandler final : public XMLTagHandler
{
public:
    explicit BlockIdsHandler(BlockIDs& ids)
        : mIds { ids }
    { }
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        if (tag == "waveblock")
            for (const auto& [name, value] : attrs) {
                long long id;
                // Negative ids are silences without rows; they keep nothing
                if (name == "blockid" && value.GetLongLong(id) && id > 0)
                    mIds.insert(id);
            }
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }

private:
    BlockIDs& mIds;
};

class ThumbnailOnlyHandler final : public XMLTagHandler
{
public:
    bool HandleXMLTag(const std::string_view& tag, const AttributesList&) override
    {
        return tag == "project" || tag == "thumbnail";
    }
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override { return tag == "thumbnail" ? this : nullptr; }
    void HandleXMLRawData(const std::string_view& tag, const void* data, size_t length) override
    {
        if (tag == "data") {
            auto* bytes = static_cast<const uint8_t*>(data);
            mBytes.assign(bytes, bytes + length);
        }
    }
    std::vector<uint8_t> mBytes;
};

//! Whether the query ran; the first column of its first row, if any, read as an integer
bool QueryInteger(ProjectFileIO& io, const char* sql, std::optional<int64_t>& value, bool silent)
{
    value.reset();
    bool malformed = false;
    const bool ok = io.RunQuery(
        sql,
        [&](int cols, char** vals, char**) {
            if (cols > 0 && vals[0]) {
                char* end = nullptr;
                const long long v = std::strtoll(vals[0], &end, 10);
                if (end != vals[0] && *end == '\0')
                    value = v;
                else
                    malformed = true;
            }
            return 1;
        },
        silent);
    return ok && !malformed;
}

// Percent-encodes all but the characters a URI path may hold as they are
std::string FileUri(const std::string& absolutePath)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri += static_cast<char>(c);
        else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

} // namespace

bool ProjectFileIO::DecodeRow(const char* table, int64_t rowId, XMLTagHandler& handler, sqlite3* db)
{
    BufferedProjectBlobStream stream { db ? db : DatabaseHandle(), "main", table, rowId };
    const bool decoded = ProjectSerializer::Decode(stream, &handler);
    return decoded && !stream.ReadFailed();
}

std::optional<ProjectFileIO::PendingConnection> ProjectFileIO::LoadProject(
    const wxString& fileName, bool ignoreAutosave)
{
    const auto start = std::chrono::system_clock::now();
    PendingConnection pending { *this };
    if (!OpenConnection(fileName))
        return std::nullopt;
    if (sqlite3_db_readonly(DatabaseHandle(), "main") == 1) {
        SetError(Text("The project file is read-only"), {}, SQLITE_READONLY);
        return std::nullopt;
    }

    // A query that fails is no answer: loading an older or empty document instead would let the
    // next write cover the real one
    const char* table = nullptr;
    std::optional<int64_t> rowId;
    if (!ignoreAutosave) {
        if (!QueryInteger(*this, "SELECT ROWID FROM main.autosave WHERE id = 1;", rowId, false))
            return std::nullopt;
        if (rowId)
            table = "autosave";
    }
    if (!table) {
        std::optional<int64_t> count;
        if (!QueryInteger(*this, "SELECT COUNT(1) FROM main.project;", count, false) || !count)
            return std::nullopt;
        if (*count != 0) {
            if (!QueryInteger(*this, "SELECT ROWID FROM main.project WHERE id = 1;", rowId, false) || !rowId)
                return std::nullopt;
            table = "project";
        }
    }
    if (!table) {
        mTemporary = true;
        mRecovered = true;
        mModified = true;
        pending.SetFileName(fileName);
        return pending;
    }

    if (!DecodeRow(table, *rowId, *this)) {
        SetError(Text("Unable to parse project information."), {}, 0);
        return std::nullopt;
    }
    if (std::strcmp(table, "autosave") == 0)
        mRecovered = true;
    if (mRecovered)
        mModified = true;

    wxString count;
    if (!GetValue("SELECT Count(*) FROM project;", count))
        return std::nullopt;
    mTemporary = count != "1";

    pending.SetFileName(fileName);
    wxLogInfo("Project loaded in %lld ms",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - start).count()));
    if (!ignoreAutosave)
        ProjectFileIOExtensions::OnProjectLoaded(mProject);
    return pending;
}

bool ProjectFileIO::ReadBlockIds(BlockIDs& blockIds)
{
    std::optional<int64_t> rowId;
    if (!QueryInteger(*this, "SELECT ROWID FROM main.project WHERE id = 1;", rowId, true) || !rowId)
        return false;
    BlockIDs ids;
    BlockIdsHandler handler { ids };
    // Only a document read whole may say which blocks are unused
    if (!DecodeRow("project", *rowId, handler))
        return false;
    blockIds = std::move(ids);
    return true;
}

bool ProjectFileIO::DeleteBlocks(const BlockIDs& keep)
{
    auto* db = DatabaseHandle();
    struct Context
    {
        const MarigoldProject& project;
        const BlockIDs& keep;
    } context { mProject, keep };
    const auto inset = [](sqlite3_context* function, int, sqlite3_value** argv) {
        auto& c = *static_cast<Context*>(sqlite3_user_data(function));
        const SampleBlockID id = sqlite3_value_int64(argv[0]);
        sqlite3_result_int(function, c.keep.count(id) || ProjectFileIOExtensions::IsBlockLocked(c.project, id));
    };
    if (sqlite3_create_function(db, "inset", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &context, inset, nullptr, nullptr)
        != SQLITE_OK) {
        SetDBError(Text("Unable to add \u2018inset\u2019 function (can\u2019t verify blockids)"));
        return false;
    }
    struct Unregister
    {
        sqlite3* db;
        ~Unregister() { sqlite3_create_function(db, "inset", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr); }
    } unregister { db };

    const int rc = sqlite3_exec(db, "DELETE FROM sampleblocks WHERE NOT inset(blockid);", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (const int deleted = sqlite3_changes(db); deleted > 0) {
            wxLogInfo("Total orphan blocks deleted %d", deleted);
            mRecovered = true;
        }
        return true;
    }
    const char* message;
    switch (rc & 0xFF) {
    case SQLITE_PERM:
        message = "Some permissions issue\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_BUSY:
        message = "Project is busy\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_LOCKED:
        message = "Project is locked\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_READONLY:
        message = "Project is read only\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_IOERR:
        message = "A disk I/O error\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_CORRUPT:
        message = "Project is corrupt\n(Unable to work with the blockfiles)";
        break;
    case SQLITE_AUTH:
        message = "Not authorized\n(Unable to work with the blockfiles)";
        break;
    default:
        message = "Unable to work with the blockfiles";
        break;
    }
    SetDBError(Text(message));
    return false;
}

void ProjectFileIO::PrepareShutdown()
{
    auto& connection = CurrentConnection();
    if (!connection)
        return;
    connection->SetBypassFlag(true);
    if (mTemporary || mWasCompacted)
        return;
    if (mHadUnused) {
        BlockIDs ids;
        if (!ReadBlockIds(ids) || !DeleteBlocks(ids))
            connection->SetBypassFlag(false);
    }
}

bool ProjectFileIO::DeleteAutosave(sqlite3* db)
{
    if (sqlite3_exec(db ? db : DatabaseHandle(), "DELETE FROM autosave;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetDBError(Text("Failed to remove the autosave information from the project file."));
        return false;
    }
    mModified = false;
    return true;
}

std::optional<std::vector<uint8_t>> ProjectFileIO::ReadThumbnail(const wxString& fileName)
{
    // A URI so the file opens immutable; every other character of the path is escaped, so the
    // path cannot add parameters of its own
    const wxFileName name { fileName };
    wxFileName absolute { name };
    absolute.MakeAbsolute();
    const std::string uri = FileUri(absolute.GetFullPath().utf8_string()) + "?immutable=1";
    sqlite3* db = nullptr;
    std::optional<std::vector<uint8_t>> result;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ROWID FROM main.project WHERE id = 1;", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            const int64_t rowId = sqlite3_column_int64(stmt, 0);
            ThumbnailOnlyHandler handler;
            BufferedProjectBlobStream stream { db, "main", "project", rowId };
            if (ProjectSerializer::Decode(stream, &handler) && !stream.ReadFailed() && !handler.mBytes.empty())
                result = std::move(handler.mBytes);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

ProjectFileIO::PendingConnection::PendingConnection(ProjectFileIO& projectFileIO)
    : mProjectFileIO { &projectFileIO }
{
    mProjectFileIO->SaveConnection();
}

ProjectFileIO::PendingConnection::PendingConnection(PendingConnection&& other) noexcept
    : mProjectFileIO { other.mProjectFileIO }
    , mFileName { std::move(other.mFileName) }
    , mCommitted { other.mCommitted }
{
    other.mCommitted = true;
}

ProjectFileIO::PendingConnection::~PendingConnection()
{
    if (!mCommitted)
        mProjectFileIO->RestoreConnection();
}

void ProjectFileIO::PendingConnection::Commit()
{
    if (mCommitted || mFileName.empty())
        return;
    mProjectFileIO->SetFileName(mFileName);
    mProjectFileIO->DiscardConnection();
    mCommitted = true;
}

HiddenProject::HiddenProject()
    : mProject { MarigoldProject::Make() }
{ }

HiddenProject::~HiddenProject()
{
    auto& io = ProjectFileIO::Get(*mProject);
    io.PrepareShutdown();
    TrackList::Get(*mProject).Clear(true);
    try {
        BasicUI::ProcessPending();
    } catch (...) { }
    io.CloseProject();
    mProject.reset();
    try {
        BasicUI::ProcessPending();
    } catch (...) { }
}

#include "ProjectFileIO.h"

#include "BasicUI.h"
#include "FileException.h"
#include "InconsistencyException.h"
#include "MarigoldException.h"
#include "MarigoldProject.h"
#include "ProjectFileIOExtension.h"
#include "ProjectFileVersion.h"
#include "ProjectHistory.h"
#include "ProjectSerializer.h"
#include "Track.h"
#include "TransactionScope.h"

#include <sqlite3.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

TranslatableString Text(const char* text)
{
    return TranslatableString { "project-file-io", text };
}

TranslatableString CommandFailed(const char* sql)
{
    return Text("Failed to update the project file.\nThe following command failed:\n\n%1")
        .AddStringArg(QString::fromUtf8(sql));
}

const ProjectHistory::AutoSaveHook autoSaveHook { [](MarigoldProject& project) {
    if (!ProjectFileIO::Get(project).AutoSave())
        throw SimpleMessageBoxException { ExceptionKind::Internal, Text("Automatic database backup failed."),
            Text("Warning"), "Error:_Disk_full_or_not_writable" };
} };

//! An SQLite text that is freed on every way out
struct SqlText
{
    char* text;
    ~SqlText() { sqlite3_free(text); }
    operator const char*() const { return text; }
};

bool SyncFile(const wxString& path)
{
    const int fd = ::open(path.utf8_string().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool SyncFolderOf(const wxString& path)
{
    const int fd = ::open(wxFileName { path }.GetPath().utf8_string().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool ProjectFileIO::WriteDoc(const char* table, const ProjectSerializer& serializer, const char* schema)
{
    auto* db = DatabaseHandle();
    std::lock_guard writeLock { CurrentConnection()->GetWriteMutex() };
    TransactionScope transaction { mProject, "UpdateProject" };

    const auto& dict = ProjectSerializer::DictionaryBytes();
    const auto& doc = serializer.DocumentBytes();

    SqlText insert { sqlite3_mprintf("INSERT INTO \"%w\".\"%w\"(id, dict, doc) VALUES(1, ?1, ?2)       ON "
                                     "CONFLICT(id) DO UPDATE SET dict = ?1, doc = ?2;",
        schema, table) };
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, insert, -1, &stmt, nullptr) != SQLITE_OK) {
        SetDBError(Text("Unable to prepare project file command:\n\n%1").AddStringArg(QString::fromUtf8(insert.text)));
        return false;
    }
    struct Finalize
    {
        sqlite3_stmt* stmt;
        ~Finalize() { sqlite3_finalize(stmt); }
    } finalize { stmt };
    if (sqlite3_bind_zeroblob64(stmt, 1, dict.GetSize()) != SQLITE_OK
        || sqlite3_bind_zeroblob64(stmt, 2, doc.GetSize()) != SQLITE_OK) {
        SetDBError(Text("Unable to bind to blob"));
        return false;
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        SetDBError(CommandFailed(insert));
        return false;
    }

    SqlText select { sqlite3_mprintf("SELECT ROWID FROM \"%w\".\"%w\" WHERE id = 1;", schema, table) };
    int64_t rowId = 0;
    if (!GetValue(select, rowId, true)) {
        SetDBError(CommandFailed(select));
        return false;
    }

    for (const auto& [column, stream] : { std::pair { "dict", &dict }, std::pair { "doc", &doc } }) {
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db, schema, table, column, rowId, 1, &blob) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            SetDBError(Text("Unable to bind to blob"));
            return false;
        }
        int offset = 0;
        for (auto [data, size] : *stream) {
            if (!data || sqlite3_blob_write(blob, data, static_cast<int>(size), offset) != SQLITE_OK) {
                sqlite3_blob_close(blob);
                SetDBError(Text("Unable to bind to blob"));
                return false;
            }
            offset += static_cast<int>(size);
        }
        if (sqlite3_blob_close(blob) != SQLITE_OK) {
            SetDBError(Text("Unable to bind to blob"));
            return false;
        }
    }

    SqlText version { sqlite3_mprintf("PRAGMA user_version = %u", CurrentProjectFileVersion.Pack()) };
    if (!RunQuery(version)) {
        SetDBError(CommandFailed(version));
        return false;
    }

    if (std::strcmp(table, "project") == 0 && std::strcmp(schema, "main") == 0) {
        SqlText history { sqlite3_mprintf(
            "INSERT INTO main.project_history(saved_at, dict, doc)  SELECT CAST(strftime('%%s','now') AS INTEGER), "
            "dict, doc  FROM main.project WHERE id = 1;DELETE FROM main.project_history WHERE generation NOT IN  "
            "(SELECT generation FROM main.project_history   ORDER BY generation DESC LIMIT %d);",
            10) };
        if (!RunQuery(history)) {
            SetDBError(CommandFailed(history));
            return false;
        }
    }
    return transaction.Commit();
}

bool ProjectFileIO::AutoSave()
{
    ProjectSerializer autosave;
    WriteDocumentHeader(autosave);
    WriteProjectElement(autosave);
    if (!WriteDoc("autosave", autosave, "main"))
        return false;
    mModified = true;
    return true;
}

bool ProjectFileIO::WriteSavedDoc(const TrackList* tracks)
{
    ProjectSerializer doc;
    WriteDocumentHeader(doc);
    WriteProjectElement(doc, tracks);
    if (!WriteDoc("project", doc, "main") || !DeleteAutosave(CurrentConnection()->DB()))
        return false;
    ProtectSavedBlocks();
    ProjectFileIOExtensions::OnProjectSaved(mProject, doc);
    return true;
}

void ProjectFileIO::ReportReconnectFailure()
{
    BasicUI::RunLater([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->ShowErrorReport(BasicUI::WindowPlacement {}, Text("Warning"),
                Text("The project\u2019s database failed to reopen, possibly because of limited space on the storage "
                     "device."),
                "Error:_Disk_full_or_not_writable");
            self->Publish(ProjectFileIOMessage::ReconnectFailed);
        }
    });
}

bool ProjectFileIO::SaveProject(const wxString& fileName, const TrackList* lastSaved)
{
    if (mTemporary && fileName != mFileName) {
        const wxString savedName = mFileName;
        if (CloseConnection()) {
            bool reopened;
            if (MoveProjectFiles(savedName, fileName)) {
                if (OpenConnection(fileName))
                    goto sameFile;
                MoveProjectFiles(fileName, savedName);
                reopened = OpenConnection(savedName);
            } else
                reopened = OpenConnection(savedName);
            if (!reopened) {
                mLostFileName = savedName;
                ReportReconnectFailure();
            }
            return false;
        }
    }

    if (fileName != mFileName) {
        // Save As: the copy is made beside the target and renamed over it in one step, so the
        // path holds either its old file or the whole copy; the source is touched only after
        const bool replacing = wxFileExists(fileName);
        if (!CopyInPlaceOf(fileName)) {
            ShowErrorReport(BasicUI::WindowPlacement {}, Text("Error Saving Project"),
                FileException::WriteFailureMessage(wxFileName { fileName }), "Error:_Disk_full_or_not_writable");
            return false;
        }
        auto newConnection
            = std::make_unique<DBConnection>(mProject.weak_from_this(), mpErrors, [weak = weak_from_this()] {
                  if (auto self = weak.lock())
                      self->OnCheckpointFailure();
              });
        std::atomic<bool> done { false };
        bool success = true;
        std::thread opener { [&] {
            if (const int rc = newConnection->Open(fileName); rc != SQLITE_OK) {
                mpErrors->lastError = TranslatableString::Verbatim(QString::fromUtf8(sqlite3_errstr(rc)));
                mpErrors->errorCode = 0;
                success = false;
            }
            done = true;
        } };
        auto dialog = BasicUI::MakeGenericProgressDialog(
            BasicUI::WindowPlacement {}, Text("Syncing"), Text("This may take several seconds"));
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds { 50 });
            if (dialog)
                dialog->Pulse();
        }
        opener.join();
        dialog.reset();

        if (!success) {
            ShowErrorReport(BasicUI::WindowPlacement {}, Text("Error Saving Project"),
                Text("The project failed to open, possibly due to limited space\non the storage device.\n\n%1")
                    .AddTranslatableArg(LastError()),
                "Error:_Disk_full_or_not_writable");
            newConnection.reset();
            // A file it replaced is gone already; the copy is whole, so it stays in its place
            if (!replacing && !wxRemoveFile(fileName))
                wxLogMessage("Failed to remove destination project after open failure: %s", fileName);
            return false;
        }
        if (!DeleteAutosave()) {
            ShowErrorReport(BasicUI::WindowPlacement {}, Text("Error Saving Project"),
                Text("Unable to remove autosave information, possibly due to limited space\non the storage "
                     "device.\n\n%1")
                    .AddTranslatableArg(LastError()),
                "Error:_Disk_full_or_not_writable");
            newConnection->Close();
            newConnection.reset();
            if (!RemoveProjectFiles(fileName))
                wxLogMessage("Failed to remove destination project after AutoSaveDelete failure: %s", fileName);
            return false;
        }
        std::shared_ptr<TrackList> empty;
        if (!lastSaved)
            empty = TrackList::Create(&mProject);
        Compact({ lastSaved ? lastSaved : empty.get() }, true);
        CloseProject();
        mLostFileName.clear();
        UseConnection(std::move(newConnection), fileName);
    }

sameFile:
    if (!WriteSavedDoc()) {
        ShowErrorReport(BasicUI::WindowPlacement {}, Text("Error Saving Project"),
            FileException::WriteFailureMessage(wxFileName { fileName }), "Error:_Disk_full_or_not_writable");
        return false;
    }
    mModified = false;
    mRecovered = false;
    mTemporary = false;
    SetProjectTitle();
    return true;
}

bool ProjectFileIO::CopyInPlaceOf(const wxString& fileName)
{
    const wxString copy = fileName + ".saving";
    // Only a copy that a save cut short can be there
    RemoveProjectFiles(copy);
    if (!CopyTo(copy, Text("Saving project"), false, false, {}))
        return false;
    if (!SyncFile(copy)) {
        RemoveProjectFiles(copy);
        return false;
    }
    // A log of the old file would replay into the copy: it goes first. Should the program stop
    // right here, the old file is still whole, only without its last unmerged changes
    for (const auto& suffix : CompanionFileSuffixes())
        if (wxFileExists(fileName + suffix))
            wxRemoveFile(fileName + suffix);
    if (::rename(copy.utf8_string().c_str(), fileName.utf8_string().c_str()) != 0) {
        RemoveProjectFiles(copy);
        return false;
    }
    SyncFolderOf(fileName);
    return true;
}

bool ProjectFileIO::CopyTo(const wxString& destpath, const TranslatableString& message, bool isTemporary, bool prune,
    const TrackLists& tracks, bool useStoredDocument)
{
    auto& connection = CurrentConnection();
    if (!connection)
        return false;

    BlockIDs blockids;
    if (useStoredDocument) {
        if (!ReadBlockIds(blockids))
            return false;
    } else if (prune) {
        if (auto& inspector = InspectBlocks())
            for (const auto* list : tracks)
                if (list)
                    inspector(*list, blockids, [](const SampleBlock&) {});
    } else if (!RunQuery("SELECT blockid FROM sampleblocks;", [&](int cols, char** vals, char**) {
                   if (cols > 0 && vals[0])
                       blockids.insert(std::strtoll(vals[0], nullptr, 10));
                   return 0;
               }))
        return false;

    std::optional<ProjectSerializer> doc;
    if (!useStoredDocument) {
        doc.emplace();
        WriteDocumentHeader(*doc);
        WriteProjectElement(*doc, tracks.empty() ? nullptr : tracks[0]);
    }

    // A failed copy deletes its target: that must never be a file that was there before. Save As
    // copies beside the file it replaces and renames the copy over it.
    if (wxFileExists(destpath)) {
        SetError(Text("Failed to open database file:\n\n%1").AddWxStringArg(destpath), {}, SQLITE_CANTOPEN);
        return false;
    }

    auto* db = DatabaseHandle();
    // The target reaches SQLite absolute, bound as a value: its name can be no part of the SQL
    const std::string target = std::filesystem::absolute(std::filesystem::path { destpath.utf8_string() }).string();
    bool success = false;
    int lastRc = SQLITE_OK;
    bool attached = false;
    sqlite3_stmt* copyStmt = nullptr;
    struct Cleanup
    {
        std::function<void()> action;
        ~Cleanup() { action(); }
    } cleanup { [&] {
        sqlite3_finalize(copyStmt);
        if (success)
            return;
        if (sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr) != SQLITE_OK
            && (lastRc == SQLITE_OK || lastRc == SQLITE_DONE) && sqlite3_get_autocommit(db) == 0)
            SetDBError(Text("Failed to rollback transaction during import"));
        if (attached)
            sqlite3_exec(db, "DETACH DATABASE outbound;", nullptr, nullptr, nullptr);
        if (attached)
            RemoveProjectFiles(destpath);
    } };

    {
        sqlite3_stmt* attach = nullptr;
        lastRc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS outbound;", -1, &attach, nullptr);
        if (lastRc == SQLITE_OK)
            lastRc = sqlite3_bind_text(attach, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        if (lastRc == SQLITE_OK)
            lastRc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (lastRc != SQLITE_DONE) {
            SetDBError(Text("Unable to attach destination database"));
            return false;
        }
        attached = true;
    }
    if (connection->SetFastMode("outbound") != SQLITE_OK) {
        SetDBError(Text("Unable to switch to fast journaling mode"));
        return false;
    }
    if (!CreateSchema(db, "outbound"))
        return false;

    const char* copySql = "INSERT INTO outbound.sampleblocks  (blockid, sampleformat, summin, summax,   sumrms, "
                          "summary256, summary64k, samples)  SELECT blockid, sampleformat, summin, summax,   sumrms, "
                          "summary256, summary64k, samples  FROM main.sampleblocks  WHERE blockid = ?;";
    if ((lastRc = sqlite3_prepare_v2(db, copySql, -1, &copyStmt, nullptr)) != SQLITE_OK) {
        SetDBError(Text("Unable to prepare project file command:\n\n%1").AddStringArg(QString::fromUtf8(copySql)));
        return false;
    }

    auto progress = BasicUI::MakeProgressDialog(Text("Progress"), message, 2);
    // The copy is one transaction; one that cannot begin is no copy
    if ((lastRc = sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        SetDBError(CommandFailed("BEGIN;"));
        return false;
    }
    uint64_t count = 0;
    for (const auto id : blockids) {
        if ((lastRc = sqlite3_bind_int64(copyStmt, 1, id)) != SQLITE_OK) {
            SetDBError(Text("Failed to bind SQL parameter"));
            return false;
        }
        if ((lastRc = sqlite3_step(copyStmt)) != SQLITE_DONE) {
            SetDBError(CommandFailed(copySql));
            return false;
        }
        if (sqlite3_reset(copyStmt) != SQLITE_OK)
            THROW_INCONSISTENCY_EXCEPTION;
        if (progress && progress->Report(++count, blockids.size()) != BasicUI::ProgressOutcome::Success)
            return false;
    }

    if (!RunQuery("INSERT INTO outbound.project_history  (generation, saved_at, dict, doc)  SELECT generation, "
                  "saved_at, dict, doc  FROM main.project_history;")) {
        SetDBError(Text("Failed to copy the project history."));
        return false;
    }
    if (doc) {
        if (!WriteDoc(isTemporary ? "autosave" : "project", *doc, "outbound"))
            return false;
    } else {
        const char* copyDoc = "INSERT INTO outbound.project (id, dict, doc) SELECT id, dict, doc FROM main.project;";
        if (!RunQuery(copyDoc)) {
            SetDBError(CommandFailed(copyDoc));
            return false;
        }
    }
    // A commit that fails leaves no copy, whatever the steps before said
    if ((lastRc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        SetDBError(CommandFailed("COMMIT;"));
        return false;
    }
    progress.reset();
    sqlite3_finalize(copyStmt);
    copyStmt = nullptr;
    if ((lastRc = sqlite3_exec(db, "DETACH DATABASE outbound;", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        SetDBError(Text("Destination project could not be detached"));
        return false;
    }
    success = true;
    return true;
}

namespace {

bool HasLog(const wxString& path)
{
    for (const auto& suffix : ProjectFileIO::CompanionFileSuffixes())
        if (wxFileExists(path + suffix) && wxFileName::GetSize(path + suffix) != 0)
            return true;
    return false;
}

} // namespace

void ProjectFileIO::Compact(const TrackLists& tracks, bool force)
{
    mWasCompacted = false;
    mHadUnused = true;
    if (!force && (mTemporary || !ShouldCompact(tracks))) {
        if (mModified)
            DeleteAutosave();
        return;
    }

    const wxString fileName = mFileName;
    const wxString tempName = fileName + "_compact_temp";
    const wxString backName = fileName + "_compact_back";

    if (!CopyTo(tempName, Text("Compacting project"), mTemporary, !tracks.empty(), tracks, !mTemporary))
        return;
    if (!CloseConnection()) {
        wxRemoveFile(tempName);
        return;
    }

    const auto reopen = [&] {
        if (!OpenConnection(fileName)) {
            wxLogWarning("Compaction failed to reopen %s", fileName);
            // Only this file may come back: a new one would take the writes meant for it
            mLostFileName = fileName;
            ReportReconnectFailure();
        }
    };

    // A log left by a failed last checkpoint belongs to the old file; it would replay into the
    // new one, so the old file stays
    const bool smaller = wxFileName::GetSize(tempName) < wxFileName::GetSize(fileName);
    if (smaller && !HasLog(fileName)) {
        if (!SyncFile(tempName))
            wxLogWarning("Compaction failed to flush %s", tempName);
        // A second name for the old file, so that the path is never empty: the new file then
        // replaces it in one rename
        else if (::link(fileName.utf8_string().c_str(), backName.utf8_string().c_str()) != 0)
            wxLogWarning("Compaction failed to rename orig %s to back %s", fileName, backName);
        else if (!wxRenameFile(tempName, fileName, true)) {
            wxLogWarning("Compaction failed to rename temp %s to orig %s", tempName, fileName);
            wxRemoveFile(backName);
        } else {
            SyncFolderOf(fileName);
            if (OpenConnection(fileName)) {
                if (!wxRemoveFile(backName))
                    wxLogWarning("Compaction failed to delete backup %s", backName);
                mWasCompacted = true;
                return;
            }
            wxLogWarning("Compaction failed to open new project %s", fileName);
            if (!wxRenameFile(backName, fileName, true))
                wxLogWarning("Compaction failed to rename back %s to orig %s", backName, fileName);
        }
    }
    reopen();
    if (wxFileExists(tempName) && !wxRemoveFile(tempName))
        wxLogWarning("Failed to delete temporary file...ignoring");
}

bool ProjectFileIO::BackUpProject(const wxString& destpath)
{
    return CopyTo(destpath, Text("Backing up project"), false, true, { &TrackList::Get(mProject) });
}

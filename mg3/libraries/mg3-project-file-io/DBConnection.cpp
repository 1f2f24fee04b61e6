#include "DBConnection.h"

#include "BasicUI.h"
#include "FileException.h"
#include "FileNames.h"
#include "InconsistencyException.h"
#include "MarigoldLogger.h"
#include "MarigoldProject.h"
#include "TransactionScope.h"

#include <sqlite3.h>

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr auto SafeConfig = "PRAGMA <schema>.busy_timeout = 5000;"
                            "PRAGMA <schema>.locking_mode = SHARED;"
                            "PRAGMA <schema>.synchronous = NORMAL;"
                            "PRAGMA <schema>.journal_mode = WAL;"
                            "PRAGMA <schema>.wal_autocheckpoint = 0;";

constexpr auto FastConfig = "PRAGMA <schema>.busy_timeout = 5000;"
                            "PRAGMA <schema>.locking_mode = SHARED;"
                            "PRAGMA <schema>.synchronous = OFF;"
                            "PRAGMA <schema>.journal_mode = OFF;";

constexpr auto PageSizeConfig = "PRAGMA <schema>.page_size = 65536;VACUUM;";

TranslatableString Text(const char* text)
{
    return TranslatableString { "project-file-io", text };
}

wxString FileNameOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? wxString::FromUTF8(name) : wxString {};
}

wxString ErrorMessageOf(sqlite3* db)
{
    return wxString::FromUTF8(sqlite3_errmsg(db));
}

} // namespace

DBConnection::DBConnection(const std::weak_ptr<MarigoldProject>& project,
    const std::shared_ptr<DBConnectionErrors>& errors, CheckpointFailureCallback callback)
    : mpProject { project }
    , mpErrors { errors }
    , mCheckpointFailureCallback { std::move(callback) }
{ }

DBConnection::~DBConnection()
{
    if (mDB) {
        wxFAIL_MSG("mDB == nullptr");
        wxLogMessage("Database left open at connection destruction %s\n", FileNameOf(mDB));
        Close();
    }
}

sqlite3* DBConnection::DB()
{
    if (!mDB)
        wxFAIL_MSG("mDB != nullptr");
    return mDB;
}

int DBConnection::LastResultCode()
{
    return mDB ? sqlite3_errcode(mDB) : SQLITE_MISUSE;
}

wxString DBConnection::LastMessage()
{
    return mDB ? ErrorMessageOf(mDB) : wxString {};
}

int DBConnection::Open(const wxString& fileName)
{
    if (mDB)
        wxFAIL_MSG("mDB == nullptr");
    mCheckpointStop = false;
    mCheckpointPending = false;
    mCheckpointActive = false;
    const int rc = OpenStepByStep(fileName);
    if (rc != SQLITE_OK) {
        if (mCheckpointDB) {
            sqlite3_close(mCheckpointDB);
            mCheckpointDB = nullptr;
        }
        if (mDB) {
            sqlite3_close(mDB);
            mDB = nullptr;
        }
    }
    return rc;
}

int DBConnection::OpenStepByStep(const wxString& fileName)
{
    // URI file names are on for the library; an absolute path can never read as one
    std::error_code error;
    const auto absolute = std::filesystem::absolute(std::filesystem::path { fileName.utf8_string() }, error);
    const std::string name = error ? fileName.utf8_string() : absolute.string();
    if (name.empty() || name.front() != '/')
        return SQLITE_CANTOPEN;

    int rc = sqlite3_open_v2(name.c_str(), &mDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        wxLogMessage("Failed to open primary connection to %s: %d, %s\n", fileName, rc, sqlite3_errstr(rc));
        return rc;
    }
    wxLogDebug("Opened primary connection to %s\n", fileName);

    rc = EnsurePageSize("main");
    if (rc != SQLITE_OK) {
        SetDBError(Text("Failed to set page size for database %1").AddWxStringArg(fileName));
        return rc;
    }
    rc = SetSafeMode("main");
    if (rc != SQLITE_OK) {
        SetDBError(Text("Failed to set safe mode on primary connection to %1").AddWxStringArg(fileName));
        return rc;
    }

    rc = sqlite3_open_v2(name.c_str(), &mCheckpointDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        wxLogMessage("Failed to open checkpoint connection to %s: %d, %s\n", fileName, rc, sqlite3_errstr(rc));
        return rc;
    }
    rc = ModeConfig(mCheckpointDB, "main", SafeConfig);
    if (rc != SQLITE_OK) {
        SetDBError(Text("Failed to set safe mode on checkpoint connection to %1").AddWxStringArg(fileName));
        return rc;
    }

    // Started only after every step that can fail
    mCheckpointThread = std::thread { [this, db = mCheckpointDB, fileName] { CheckpointThread(db, fileName); } };
    sqlite3_wal_hook(mDB, &DBConnection::OnWalCommit, this);
    return SQLITE_OK;
}

int DBConnection::SetSafeMode(const char* schema)
{
    return ModeConfig(mDB, schema, SafeConfig);
}

int DBConnection::SetFastMode(const char* schema)
{
    return ModeConfig(mDB, schema, FastConfig);
}

int DBConnection::EnsurePageSize(const char* schema)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string { "SELECT EXISTS(SELECT 1 FROM \"" } + schema
        + "\".sqlite_master WHERE type = 'table' AND name = 'project')";
    if (sqlite3_prepare_v2(mDB, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW
        && sqlite3_column_int(stmt, 0) == 1) {
        sqlite3_finalize(stmt);
        return SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ModeConfig(mDB, schema, PageSizeConfig);
}

int DBConnection::ModeConfig(sqlite3* db, const char* schema, const char* config)
{
    std::string sql { config };
    const std::string marker { "<schema>" };
    for (auto at = sql.find(marker); at != std::string::npos; at = sql.find(marker, at + std::strlen(schema)))
        sql.replace(at, marker.size(), schema);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        wxLogMessage("Failed to set mode on %s\n\tError: %s\n\tSQL: %s", FileNameOf(db), ErrorMessageOf(db),
            wxString::FromUTF8(sql));
    return rc;
}

sqlite3_stmt* DBConnection::Prepare(StatementId id, const char* sql)
{
    std::lock_guard lock { mStatementMutex };
    const auto key = std::make_pair(id, std::this_thread::get_id());
    if (const auto found = mStatements.find(key); found != mStatements.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    const int rc = mDB ? sqlite3_prepare_v3(mDB, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) : SQLITE_MISUSE;
    if (rc != SQLITE_OK) {
        wxLogMessage("Failed to prepare statement for %s\n\tError: %s\n\tSQL: %s", FileNameOf(mDB),
            mDB ? ErrorMessageOf(mDB) : wxString {}, wxString::FromUTF8(sql));
        THROW_INCONSISTENCY_EXCEPTION;
    }
    mStatements.emplace(key, stmt);
    return stmt;
}

namespace {

void StoreRecentLog(DBConnectionErrors& errors)
{
    if (auto* logger = MarigoldLogger::Instance())
        errors.log = logger->RecentLines(10);
}

} // namespace

void DBConnection::SetError(const TranslatableString& message, const TranslatableString& libraryError, int errorCode)
{
    auto& errors = *mpErrors;
    errors.errorCode = errorCode;
    errors.lastError = message;
    errors.libraryError = errorCode != 0 && libraryError.isEmpty()
        ? Text("(%1): %2").AddIntArg(errorCode).AddStringArg(QString::fromUtf8(sqlite3_errstr(errorCode)))
        : libraryError;
    wxLogMessage("DBConnection SetError\n\tErrorCode: %d\n\tLastError: %s\n\tLibraryError: %s", errors.errorCode,
        errors.lastError.UntranslatedWxString(), errors.libraryError.UntranslatedWxString());
    StoreRecentLog(errors);
}

void DBConnection::SetDBError(const TranslatableString& message, const TranslatableString& libraryError, int errorCode)
{
    auto& errors = *mpErrors;
    auto* db = mDB;
    if (errorCode < 0 && db)
        errorCode = sqlite3_errcode(db);
    errors.errorCode = errorCode;
    errors.lastError = !message.isEmpty()
        ? message
        : Text("(%1): %2").AddIntArg(errorCode).AddStringArg(QString::fromUtf8(sqlite3_errstr(errorCode)));
    errors.libraryError = !libraryError.isEmpty() || !db
        ? libraryError
        : TranslatableString::Verbatim(QString::fromUtf8(sqlite3_errmsg(db)));
    wxLogMessage("DBConnection SetDBError\n\tErrorCode: %d\n\tLastError: %s\n\tLibraryError: %s", errors.errorCode,
        errors.lastError.UntranslatedWxString(), errors.libraryError.UntranslatedWxString());
    StoreRecentLog(errors);
}

void DBConnection::ThrowFileException(bool write)
{
    throw FileException { write ? FileException::Cause::Write : FileException::Cause::Read,
        wxFileName { FileNameOf(mDB) } };
}

void DBConnection::SetSavedBlockIds(std::unordered_set<long long> ids)
{
    std::lock_guard lock { mSavedBlocksMutex };
    mSavedBlockIds = std::move(ids);
}

bool DBConnection::IsNamedBySavedDocument(long long blockId)
{
    std::lock_guard lock { mSavedBlocksMutex };
    return mSavedBlockIds.count(blockId) != 0;
}

int DBConnection::OnWalCommit(void* data, sqlite3*, const char*, int)
{
    auto& self = *static_cast<DBConnection*>(data);
    std::lock_guard lock { self.mCheckpointMutex };
    self.mCheckpointPending = true;
    self.mCheckpointCondition.notify_one();
    return SQLITE_OK;
}

// Runs on the checkpoint thread; touches only the checkpoint connection
void DBConnection::CheckpointThread(sqlite3* db, wxString fileName)
{
    bool reported = false;
    while (true) {
        {
            std::unique_lock lock { mCheckpointMutex };
            mCheckpointCondition.wait(lock, [this] { return mCheckpointPending || mCheckpointStop; });
            if (mCheckpointStop)
                return;
            mCheckpointActive = true;
            mCheckpointPending = false;
        }
        int rc;
        while (
            (rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr)) == SQLITE_BUSY)
            std::this_thread::sleep_for(std::chrono::milliseconds { 1 });
        mCheckpointActive = false;
        if (rc == SQLITE_OK) {
            reported = false;
            continue;
        }
        const wxString message = ErrorMessageOf(db);
        wxLogMessage("Failed to perform checkpoint on %s\n\tErrCode: %d\n\tErrMsg: %s", fileName,
            sqlite3_extended_errcode(db), message);
        // Told once per run of failures; the next success re-arms the report
        if (!reported)
            ReportCheckpointFailure(rc, fileName, message);
        reported = true;
    }
}

void DBConnection::ReportCheckpointFailure(int code, const wxString& fileName, const wxString& message)
{
    const bool diskFull = (code & 0xFF) == SQLITE_FULL;
    // Only a full disk reads as one; any other failure shows what SQLite said
    const auto text = diskFull
        ? Text("Disk is full.\n%1")
              .AddTranslatableArg(
                  Text("Could not write to %1.\n").AddWxStringArg(StandardDirs::ShortenedPath(wxFileName { fileName })))
        : TranslatableString::Verbatim(message);
    try {
        throw SimpleMessageBoxException { diskFull ? ExceptionKind::Environment : ExceptionKind::Internal, text,
            Text("Warning"), "Error:_Disk_full_or_not_writable" };
    } catch (const MarigoldException&) {
        // The callback is copied: the connection may be gone when the main thread gets here
        MarigoldException::EnqueueAction(
            std::current_exception(), [callback = mCheckpointFailureCallback](MarigoldException* exception) {
                if (callback)
                    callback();
                exception->ReportDeferred();
            });
    } catch (...) { }
}

bool DBConnection::Close()
{
    if (!mDB) {
        wxFAIL_MSG("mDB != nullptr");
        return true;
    }
    sqlite3_wal_hook(mDB, nullptr, nullptr);

    if (mCheckpointPending || mCheckpointActive) {
        auto title = Text("Checkpointing project");
        if (auto project = mpProject.lock())
            title = Text("Checkpointing %1").AddWxStringArg(project->GetName());
        auto dialog = BasicUI::MakeGenericProgressDialog(
            BasicUI::WindowPlacement {}, title, Text("This may take several seconds"));
        while (mCheckpointPending || mCheckpointActive) {
            std::this_thread::sleep_for(std::chrono::milliseconds { 50 });
            if (dialog)
                dialog->Pulse();
        }
    }
    {
        std::lock_guard lock { mCheckpointMutex };
        mCheckpointStop = true;
        mCheckpointCondition.notify_one();
    }
    if (mCheckpointThread.joinable())
        mCheckpointThread.join();

    const wxString fileName = FileNameOf(mDB);
    if (sqlite3_wal_checkpoint_v2(mDB, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        wxLogMessage("Failed final checkpoint on %s\n\tErrMsg: %s", fileName, ErrorMessageOf(mDB));

    {
        std::lock_guard lock { mStatementMutex };
        for (auto& [key, stmt] : mStatements) {
            const wxString sql = wxString::FromUTF8(sqlite3_sql(stmt));
            if (sqlite3_finalize(stmt) != SQLITE_OK)
                wxLogMessage(
                    "Failed to finalize statement on %s\n\tErrMsg: %s\n\tSQL: %s", fileName, ErrorMessageOf(mDB), sql);
        }
        mStatements.clear();
    }

    if (mCheckpointDB && sqlite3_close(mCheckpointDB) != SQLITE_OK)
        wxLogMessage(
            "Failed to close checkpoint connection for %s\n\tError: %s\n", fileName, ErrorMessageOf(mCheckpointDB));
    mCheckpointDB = nullptr;

    if (sqlite3_close(mDB) != SQLITE_OK)
        wxLogMessage("Failed to close %s\n\tError: %s\n", fileName, ErrorMessageOf(mDB));
    mDB = nullptr;
    return true;
}

namespace {

const AttachedProjectObjects::RegisteredFactory sConnectionPtrKey { [](MarigoldProject&) {
    return std::make_shared<ConnectionPtr>();
} };

} // namespace

ConnectionPtr& ConnectionPtr::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<ConnectionPtr>(sConnectionPtrKey);
}

const ConnectionPtr& ConnectionPtr::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

ConnectionPtr::~ConnectionPtr()
{
    if (mpConnection) {
        wxFAIL_MSG("Project file was not closed at shutdown");
        wxLogMessage("Project file was not closed at connection destruction");
        mpConnection->Close();
        mpConnection.reset();
    }
}

namespace {

//! Each transaction is a savepoint of the project's current connection, so they nest
class DBConnectionTransactionScopeImpl final : public TransactionScopeImpl
{
public:
    explicit DBConnectionTransactionScopeImpl(DBConnection& connection)
        : mConnection { connection }
    { }

    bool Begin(const wxString& name) override
    {
        return Run("SAVEPOINT " + name + ";", "Failed to create savepoint:\n\n%1", name);
    }
    bool Commit(const wxString& name) override
    {
        return Run("RELEASE " + name + ";", "Failed to release savepoint:\n\n%1", name);
    }
    bool Rollback(const wxString& name) override
    {
        // Undo the changes, then release the savepoint so the enclosing transaction is current
        return Run("ROLLBACK TO " + name + ";", "Failed to release savepoint:\n\n%1", name) && Commit(name);
    }

private:
    bool Run(const wxString& sql, const char* failure, const wxString& name)
    {
        auto* db = mConnection.DB();
        if (!db)
            return false;
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.utf8_string().c_str(), nullptr, nullptr, &error);
        if (error) {
            mConnection.SetDBError(Text(failure).AddWxStringArg(name));
            sqlite3_free(error);
        }
        return rc == SQLITE_OK;
    }

    DBConnection& mConnection;
};

const TransactionScope::Scope scope { [](MarigoldProject& project) -> std::unique_ptr<TransactionScopeImpl> {
    auto& connection = ConnectionPtr::Get(project).mpConnection;
    if (!connection)
        return nullptr;
    return std::make_unique<DBConnectionTransactionScopeImpl>(*connection);
} };

} // namespace

#pragma once

#include "ClientData.h"
#include "TranslatableString.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;
class MarigoldProject;

//! The last database error of a project, shared by its file object and every connection it makes.
//! Written without a lock by whichever thread records an error.
struct DBConnectionErrors
{
    TranslatableString lastError;
    TranslatableString libraryError;
    int errorCode { -1 };
    //! The last lines of the engine log when the error was recorded
    wxString log;
};

/*! One open project database: a primary SQLite connection for every reader and writer, and a
 second one used only by the background checkpoint thread. Both run with a write-ahead log and
 no automatic checkpoints; every commit wakes the checkpoint thread, and Close waits for it, makes
 a last truncating checkpoint and closes both.

 Statements are cached per statement id and thread. Failures are recorded in the shared error
 record and returned as SQLite codes; readers and writers of the database throw FileException
 through ThrowFileException. Open and Close run on the main thread. */
class DBConnection
{
public:
    enum StatementId {
        ReadSamples = 0,
        ReadSummary256 = 1,
        ReadSummary64k = 2,
        LoadBlock = 3,
        InsertBlock = 4,
        DeleteBlock = 5,
        BlockSize = 6,
        AllBlocksSize = 7,
    };

    using CheckpointFailureCallback = std::function<void()>;

    DBConnection(const std::weak_ptr<MarigoldProject>& project, const std::shared_ptr<DBConnectionErrors>& errors,
        CheckpointFailureCallback callback);
    //! The owner closes first; a connection still open is reported, then closed
    ~DBConnection();

    DBConnection(const DBConnection&) = delete;
    DBConnection& operator=(const DBConnection&) = delete;

    //! 0 when both connections are open and configured and the checkpoint thread runs. The path
    //! reaches SQLite absolute, so it is never taken for a URI.
    int Open(const wxString& fileName);
    //! Always true; waits for a running checkpoint, showing progress
    bool Close();

    //! The primary connection, or null (reported) when closed
    sqlite3* DB();

    int SetSafeMode(const char* schema);
    int SetFastMode(const char* schema);
    //! Sets the page size of a database that has no project table yet
    int EnsurePageSize(const char* schema);

    //! The statement of this id for the calling thread, prepared once; throws on failure
    sqlite3_stmt* Prepare(StatementId id, const char* sql);

    void SetError(const TranslatableString& message, const TranslatableString& libraryError = {}, int errorCode = -1);
    //! A negative code and an empty library error are taken from the primary connection
    void SetDBError(const TranslatableString& message, const TranslatableString& libraryError = {}, int errorCode = -1);
    [[noreturn]] void ThrowFileException(bool write);

    void SetBypassFlag(bool bypass) { mBypass = bypass; }
    bool GetBypassFlag() const { return mBypass; }

    int LastResultCode();
    wxString LastMessage();

    /*! The blocks the saved document names keep their rows even when no holder is left: the
     saved document must stay loadable until the next save. Any thread may ask. */
    void SetSavedBlockIds(std::unordered_set<long long> ids);
    bool IsNamedBySavedDocument(long long blockId);

    //! Held by block inserts and deletes, and for the whole of a document write
    std::mutex& GetWriteMutex() { return mWriteMutex; }

    const std::shared_ptr<DBConnectionErrors>& GetErrors() const { return mpErrors; }

private:
    int OpenStepByStep(const wxString& fileName);
    int ModeConfig(sqlite3* db, const char* schema, const char* config);
    void CheckpointThread(sqlite3* db, wxString fileName);
    static int OnWalCommit(void* data, sqlite3* db, const char* schema, int pages);
    void ReportCheckpointFailure(int code, const wxString& fileName, const wxString& message);

    std::weak_ptr<MarigoldProject> mpProject;
    sqlite3* mDB { nullptr };
    sqlite3* mCheckpointDB { nullptr };
    std::thread mCheckpointThread;
    std::condition_variable mCheckpointCondition;
    std::mutex mCheckpointMutex;
    std::atomic<bool> mCheckpointStop { false };
    std::atomic<bool> mCheckpointPending { false };
    std::atomic<bool> mCheckpointActive { false };
    std::mutex mStatementMutex;
    std::map<std::pair<StatementId, std::thread::id>, sqlite3_stmt*> mStatements;
    std::mutex mWriteMutex;
    std::shared_ptr<DBConnectionErrors> mpErrors;
    CheckpointFailureCallback mCheckpointFailureCallback;
    bool mBypass { false };
    std::mutex mSavedBlocksMutex;
    std::unordered_set<long long> mSavedBlockIds;
};

//! The project's current connection; empty while the project has no open database
class ConnectionPtr final : public ClientData::Base, public std::enable_shared_from_this<ConnectionPtr>
{
public:
    static ConnectionPtr& Get(MarigoldProject& project);
    static const ConnectionPtr& Get(const MarigoldProject& project);

    ~ConnectionPtr() override;

    std::unique_ptr<DBConnection> mpConnection;
};

#include "SQLiteConnection.h"

#include "SQLiteBlob.h"
#include "SQLiteStatement.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace marigold::sqlite {

namespace {

struct LibraryState
{
    std::function<void(int, std::string_view)> logCallback;
    Error setupResult;

    LibraryState()
    {
        int rc = sqlite3_config(SQLITE_CONFIG_URI, 1);
        if (rc == SQLITE_OK)
            rc = sqlite3_config(
                SQLITE_CONFIG_LOG,
                +[](void* state, int code, const char* message) {
                    auto& callback = static_cast<LibraryState*>(state)->logCallback;
                    if (callback)
                        callback(code, std::string_view { message ? message : "" });
                },
                this);
        if (rc == SQLITE_OK)
            rc = sqlite3_initialize();
        setupResult = Error { rc };
    }
    ~LibraryState() { sqlite3_shutdown(); }
};

LibraryState& State()
{
    // Function-local statics start once, even when several threads get here together
    static LibraryState state;
    return state;
}

int Flags(OpenMode mode, ThreadMode threadMode)
{
    int flags = 0;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags = SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags = SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadWriteCreate:
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::Memory:
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
        break;
    }
    if (threadMode == ThreadMode::MultiThread)
        flags |= SQLITE_OPEN_NOMUTEX;
    else if (threadMode == ThreadMode::Serialized)
        flags |= SQLITE_OPEN_FULLMUTEX;
    return flags;
}

int RunSql(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

Error Initialize() noexcept
{
    return State().setupResult;
}

void SetLogCallback(std::function<void(int code, std::string_view message)> callback)
{
    State().logCallback = std::move(callback);
}

Transaction::Transaction(sqlite3* db, std::string name)
    : mDB { db }
    , mName { std::move(name) }
    , mBeginResult { db ? RunSql(db, "SAVEPOINT " + mName) : SQLITE_MISUSE }
{ }

Transaction::Transaction(Transaction&& other) noexcept
    : mDB { other.mDB }
    , mName { std::move(other.mName) }
    , mBeginResult { other.mBeginResult }
    , mFinished { other.mFinished }
{
    other.mFinished = true;
}

Transaction::~Transaction()
{
    Rollback();
}

Error Transaction::Commit()
{
    if (mFinished)
        return {};
    if (mBeginResult.IsError())
        return mBeginResult;
    mFinished = true;
    return Error { RunSql(mDB, "RELEASE SAVEPOINT " + mName) };
}

Error Transaction::Rollback()
{
    if (mFinished)
        return {};
    if (mBeginResult.IsError())
        return mBeginResult;
    mFinished = true;
    return Error { RunSql(mDB, "ROLLBACK TO SAVEPOINT " + mName + "; RELEASE SAVEPOINT " + mName) };
}

Result<Connection> Connection::Open(std::string_view path, OpenMode mode, ThreadMode threadMode)
{
    if (const auto setup = Initialize(); setup.IsError())
        return setup;
    // A view need not end where its string does
    const std::string name { path };
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, Flags(mode, threadMode), nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return Error { rc };
    }
    return Connection { db, true };
}

Result<Connection> Connection::Wrap(sqlite3* connection)
{
    return Connection { connection, false };
}

Result<Connection> Connection::Reopen(sqlite3* connection, OpenMode mode, ThreadMode threadMode)
{
    const char* path = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    if (!path || !*path)
        return Error { SQLITE_MISUSE };
    return Open(path, mode, threadMode);
}

Result<Connection> Connection::Reopen(const Connection& connection, OpenMode mode, ThreadMode threadMode)
{
    return Reopen(connection.mConnection, mode, threadMode);
}

Connection::Connection(Connection&& other) noexcept
    : mConnection { std::exchange(other.mConnection, nullptr) }
    , mOwned { other.mOwned }
{ }

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        Close();
        mConnection = std::exchange(other.mConnection, nullptr);
        mOwned = other.mOwned;
    }
    return *this;
}

Connection::~Connection()
{
    mInDestructor = true;
    Close();
}

Error Connection::Close() noexcept
{
    if (mConnection && mOwned) {
        if (const int rc = sqlite3_close(mConnection); rc != SQLITE_OK)
            return Error { rc };
    }
    mConnection = nullptr;
    return {};
}

Error Connection::Execute(std::string_view sql) noexcept
{
    if (mInDestructor || !mConnection)
        return Error { SQLITE_MISUSE };
    auto transaction = BeginTransaction("Connection_Execute");
    if (transaction.GetBeginResult().IsError())
        return transaction.GetBeginResult();
    const char* text = sql.data();
    const char* end = sql.data() + sql.size();
    while (text < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (const int rc = sqlite3_prepare_v2(mConnection, text, static_cast<int>(end - text), &stmt, &tail);
            rc != SQLITE_OK)
            return Error { rc };
        text = tail;
        if (!stmt)
            continue; // blanks or comments only
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            return Error { rc };
    }
    return transaction.Commit();
}

Result<Statement> Connection::CreateStatement(std::string_view sql) const
{
    if (mInDestructor || !mConnection)
        return Error { SQLITE_MISUSE };
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(mConnection, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
        rc != SQLITE_OK)
        return Error { rc };
    return Statement { std::make_shared<StatementHandle>(stmt) };
}

bool Connection::CheckTableExists(std::string_view tableName) const
{
    auto statement = CreateStatement("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)");
    if (!statement)
        return false;
    auto result = statement->Prepare().Bind(1, tableName, true).Run();
    if (!result.IsOk())
        return false;
    bool exists = false;
    for (auto row : result)
        return row.Get(0, exists) && exists;
    return false;
}

Result<Blob> Connection::OpenBlob(const std::string& tableName, const std::string& columnName, int64_t rowId,
    bool readOnly, const std::string& databaseName) const
{
    if (!mConnection)
        return Error { SQLITE_MISUSE };
    sqlite3_blob* blob = nullptr;
    if (const int rc = sqlite3_blob_open(
            mConnection, databaseName.c_str(), tableName.c_str(), columnName.c_str(), rowId, readOnly ? 0 : 1, &blob);
        rc != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return Error { rc };
    }
    return Blob { blob };
}

Transaction Connection::BeginTransaction(std::string name)
{
    return Transaction { mConnection, std::move(name) };
}

SafeConnection::SafeConnection(Token, Connection connection)
    : mConnection { std::move(connection) }
{ }

std::shared_ptr<SafeConnection> SafeConnection::Make(Result<Connection> connection, Error* error)
{
    if (!connection) {
        if (error)
            *error = connection.GetError();
        return nullptr;
    }
    return std::make_shared<SafeConnection>(Token {}, std::move(*connection));
}

std::shared_ptr<SafeConnection> SafeConnection::Open(
    std::string_view path, OpenMode mode, ThreadMode threadMode, Error* error)
{
    return Make(Connection::Open(path, mode, threadMode), error);
}

std::shared_ptr<SafeConnection> SafeConnection::Reopen(
    const Connection& connection, OpenMode mode, ThreadMode threadMode, Error* error)
{
    return Make(Connection::Reopen(connection, mode, threadMode), error);
}

std::shared_ptr<SafeConnection> SafeConnection::Reopen(
    sqlite3* connection, OpenMode mode, ThreadMode threadMode, Error* error)
{
    return Make(Connection::Reopen(connection, mode, threadMode), error);
}

std::shared_ptr<SafeConnection> SafeConnection::Reopen(
    SafeConnection& connection, OpenMode mode, ThreadMode threadMode, Error* error)
{
    auto lock = connection.Acquire();
    return Make(Connection::Reopen(*lock, mode, threadMode), error);
}

SafeConnection::Lock SafeConnection::Acquire()
{
    return Lock { shared_from_this() };
}

SafeConnection::Lock::Lock(std::shared_ptr<SafeConnection> connection)
    : mConnection { std::move(connection) }
    , mLock { mConnection->mMutex }
{ }

} // namespace marigold::sqlite

#pragma once

#include "SQLiteError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace marigold::sqlite {

class Blob;
class Connection;
class Statement;

enum class OpenMode { ReadWrite = 0, ReadOnly = 1, ReadWriteCreate = 2, Memory = 3 };
//! MultiThread: never used by two threads at once (hold a SafeConnection::Lock); Serialized: any
enum class ThreadMode { MultiThread = 0, Serialized = 1 };

//! Sets the library up once per process, also when several threads ask at once
Error Initialize() noexcept;
//! Called by SQLite with its log records, on whatever thread logs; set once at start-up
void SetLogCallback(std::function<void(int code, std::string_view message)> callback);

/*! A named SQL savepoint, so transactions nest. Rolled back when destroyed unless committed; a
 finished transaction ignores later commits and rollbacks, so a failed commit cannot be retried. */
class Transaction final
{
public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Error Commit();
    Error Rollback();
    Error GetBeginResult() const { return mBeginResult; }
    bool IsActive() const { return mBeginResult.IsOk() && !mFinished; }

private:
    friend class Connection;
    Transaction(sqlite3* db, std::string name);

    sqlite3* mDB;
    std::string mName;
    Error mBeginResult;
    bool mFinished { false };
};

//! Owns an SQLite connection (or wraps a foreign one) and closes it when destroyed
class Connection final
{
public:
    static Result<Connection> Open(
        std::string_view path, OpenMode mode, ThreadMode threadMode = ThreadMode::Serialized);
    //! Does not take ownership: the handle is only forgotten, never closed
    static Result<Connection> Wrap(sqlite3* connection);
    //! A new connection to the file of another; an in-memory database cannot be reopened
    static Result<Connection> Reopen(
        sqlite3* connection, OpenMode mode, ThreadMode threadMode = ThreadMode::Serialized);
    static Result<Connection> Reopen(
        const Connection& connection, OpenMode mode, ThreadMode threadMode = ThreadMode::Serialized);

    Connection() = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    ~Connection();

    bool IsOpen() const noexcept { return mConnection != nullptr; }
    explicit operator sqlite3*() const noexcept { return mConnection; }

    //! A failed close keeps the connection open
    Error Close() noexcept;
    //! Every statement of the text in one savepoint; a failure undoes them all
    Error Execute(std::string_view sql) noexcept;
    //! The first statement of the text
    Result<Statement> CreateStatement(std::string_view sql) const;
    bool CheckTableExists(std::string_view tableName) const;
    Result<Blob> OpenBlob(const std::string& tableName, const std::string& columnName, int64_t rowId, bool readOnly,
        const std::string& databaseName = "main") const;
    Transaction BeginTransaction(std::string name);

private:
    Connection(sqlite3* connection, bool owned) noexcept
        : mConnection { connection }
        , mOwned { owned }
    { }

    sqlite3* mConnection { nullptr };
    bool mInDestructor { false };
    bool mOwned { false };
};

/*! A connection shared between threads: users hold a Lock while they use it. The mutex is
 recursive, so a thread holding a Lock can take another. Always owned by a shared pointer. */
class SafeConnection final : public std::enable_shared_from_this<SafeConnection>
{
    struct Token
    {
    };

public:
    class Lock final
    {
    public:
        explicit Lock(std::shared_ptr<SafeConnection> connection);
        Lock(Lock&&) noexcept = default;
        explicit operator bool() const noexcept { return mConnection != nullptr; }
        Connection* operator->() noexcept { return &mConnection->mConnection; }
        Connection& operator*() noexcept { return mConnection->mConnection; }

    private:
        std::shared_ptr<SafeConnection> mConnection;
        std::unique_lock<std::recursive_mutex> mLock;
    };

    SafeConnection(Token, Connection connection);

    static std::shared_ptr<SafeConnection> Open(
        std::string_view path, OpenMode mode, ThreadMode threadMode, Error* error = nullptr);
    static std::shared_ptr<SafeConnection> Reopen(
        const Connection& connection, OpenMode mode, ThreadMode threadMode, Error* error = nullptr);
    static std::shared_ptr<SafeConnection> Reopen(
        sqlite3* connection, OpenMode mode, ThreadMode threadMode, Error* error = nullptr);
    static std::shared_ptr<SafeConnection> Reopen(
        SafeConnection& connection, OpenMode mode, ThreadMode threadMode, Error* error = nullptr);

    //! Waits for the connection; throws std::bad_weak_ptr when no shared pointer owns it
    Lock Acquire();

private:
    static std::shared_ptr<SafeConnection> Make(Result<Connection> connection, Error* error);

    Connection mConnection;
    std::recursive_mutex mMutex;
};

} // namespace marigold::sqlite

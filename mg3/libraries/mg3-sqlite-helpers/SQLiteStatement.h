#pragma once

#include "SQLiteError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace marigold::sqlite {

//! Sole owner of a prepared statement; finalized with the last shared pointer
class StatementHandle final
{
public:
    explicit StatementHandle(sqlite3_stmt* statement) noexcept
        : mStatement { statement }
    { }
    ~StatementHandle();
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    operator sqlite3_stmt*() const noexcept { return mStatement; }

private:
    sqlite3_stmt* mStatement;
};

using StatementHandlePtr = std::shared_ptr<StatementHandle>;
using Errors = std::vector<Error>;

//! One row; valid only while the RunResult it came from lives
class Row final
{
public:
    bool Get(int column, bool& value) const;
    bool Get(int column, int& value) const;
    bool Get(int column, long& value) const;
    bool Get(int column, long long& value) const;
    bool Get(int column, float& value) const;
    bool Get(int column, double& value) const;
    //! A NULL column leaves the text as it was and answers false
    bool Get(int column, std::string& value) const;

    int GetColumnCount() const;
    int64_t GetColumnBytes(int column) const;
    //! Copies at most the buffer's size of a blob column
    int64_t ReadData(int column, void* buffer, int64_t size) const;

private:
    friend class RowIterator;
    Row(StatementHandlePtr statement, Errors& errors);
    bool Check(int column) const;

    StatementHandlePtr mStatement;
    Errors* mErrors;
    int mColumnCount { 0 };
};

class RowIterator final
{
public:
    Row operator*() const;
    RowIterator& operator++();
    bool operator==(const RowIterator& other) const;
    bool operator!=(const RowIterator& other) const { return !(*this == other); }

private:
    friend class RunResult;
    RowIterator(StatementHandlePtr statement, Errors& errors);
    RowIterator() = default;

    StatementHandlePtr mStatement;
    Errors* mErrors { nullptr };
    int mRowIndex { 0 };
    bool mDone { true };
};

//! The statement stepped once; resets it when destroyed. Failures of the binds and steps, in order.
class RunResult final
{
public:
    RunResult(RunResult&&) noexcept = default;
    RunResult& operator=(RunResult&&) noexcept = default;
    ~RunResult();

    bool IsOk() const { return mErrors.empty(); }
    bool HasRows() const { return mHasRows; }
    int GetModifiedRowsCount() const { return mModifiedRows; }
    const Errors& GetErrors() const { return mErrors; }

    RowIterator begin();
    RowIterator end();

private:
    friend class RunContext;
    RunResult(StatementHandlePtr statement, Errors errors);

    StatementHandlePtr mStatement;
    Errors mErrors;
    int mModifiedRows { 0 };
    bool mHasRows { false };
};

/*! Binds and runs a statement. Failures do not stop a chain of binds: they are collected and
 reported by the run's result. Parameters count from 1. */
class RunContext final
{
public:
    RunContext& BindNull(int index);
    RunContext& Bind(int index, bool value);
    RunContext& Bind(int index, int value);
    RunContext& Bind(int index, long value);
    RunContext& Bind(int index, long long value);
    RunContext& Bind(int index, float value);
    RunContext& Bind(int index, double value);
    //! Without makeCopy the text must live until the run is over
    RunContext& Bind(int index, std::string_view value, bool makeCopy = true);
    RunContext& Bind(int index, const std::string& value, bool makeCopy = true)
    {
        return Bind(index, std::string_view { value }, makeCopy);
    }
    RunContext& Bind(int index, const char* value, bool makeCopy = true)
    {
        return Bind(index, std::string_view { value ? value : "" }, makeCopy);
    }
    //! A null pointer binds that many zero bytes
    RunContext& Bind(int index, const void* data, int64_t size, bool makeCopy = true);

    int GetParameterIndex(const std::string& name) const;
    template<typename T>
    RunContext& BindByName(const std::string& name, T&& value)
    {
        return Bind(GetParameterIndex(name), std::forward<T>(value));
    }

    RunResult Run();

private:
    friend class Statement;
    explicit RunContext(StatementHandlePtr statement);
    RunContext& Record(int code);

    StatementHandlePtr mStatement;
    Errors mErrors;
    bool mNeedsReset { false };
};

class Statement final
{
public:
    explicit Statement(StatementHandlePtr statement);
    //! The same context each time, with a fresh error list
    RunContext& Prepare();

private:
    StatementHandlePtr mStatement;
    std::optional<RunContext> mContext;
};

} // namespace marigold::sqlite

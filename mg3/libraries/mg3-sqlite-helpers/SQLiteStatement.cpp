#include "SQLiteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace marigold::sqlite {

StatementHandle::~StatementHandle()
{
    sqlite3_finalize(mStatement);
}

Statement::Statement(StatementHandlePtr statement)
    : mStatement { std::move(statement) }
{ }

RunContext& Statement::Prepare()
{
    if (!mContext)
        mContext.emplace(RunContext { mStatement });
    else {
        mContext->mStatement = mStatement;
        mContext->mErrors.clear();
    }
    return *mContext;
}

RunContext::RunContext(StatementHandlePtr statement)
    : mStatement { std::move(statement) }
{ }

RunContext& RunContext::Record(int code)
{
    if (code != SQLITE_OK)
        mErrors.emplace_back(code);
    return *this;
}

RunContext& RunContext::BindNull(int index)
{
    return mStatement ? Record(sqlite3_bind_null(*mStatement, index)) : Record(SQLITE_MISUSE);
}

RunContext& RunContext::Bind(int index, bool value)
{
    return Bind(index, static_cast<long long>(value ? 1 : 0));
}

RunContext& RunContext::Bind(int index, int value)
{
    return Bind(index, static_cast<long long>(value));
}

RunContext& RunContext::Bind(int index, long value)
{
    return Bind(index, static_cast<long long>(value));
}

RunContext& RunContext::Bind(int index, long long value)
{
    return mStatement ? Record(sqlite3_bind_int64(*mStatement, index, value)) : Record(SQLITE_MISUSE);
}

RunContext& RunContext::Bind(int index, float value)
{
    return Bind(index, static_cast<double>(value));
}

RunContext& RunContext::Bind(int index, double value)
{
    return mStatement ? Record(sqlite3_bind_double(*mStatement, index, value)) : Record(SQLITE_MISUSE);
}

RunContext& RunContext::Bind(int index, std::string_view value, bool makeCopy)
{
    if (!mStatement)
        return Record(SQLITE_MISUSE);
    // Only text binds reset a statement whose last result still exists
    if (mNeedsReset) {
        mNeedsReset = false;
        sqlite3_reset(*mStatement);
    }
    return Record(sqlite3_bind_text(
        *mStatement, index, value.data(), static_cast<int>(value.size()), makeCopy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

RunContext& RunContext::Bind(int index, const void* data, int64_t size, bool makeCopy)
{
    if (!mStatement)
        return Record(SQLITE_MISUSE);
    if (!data)
        return Record(sqlite3_bind_zeroblob64(*mStatement, index, static_cast<sqlite3_uint64>(size)));
    return Record(sqlite3_bind_blob64(
        *mStatement, index, data, static_cast<sqlite3_uint64>(size), makeCopy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

int RunContext::GetParameterIndex(const std::string& name) const
{
    return mStatement ? sqlite3_bind_parameter_index(*mStatement, name.c_str()) : -1;
}

RunResult RunContext::Run()
{
    mNeedsReset = true;
    return RunResult { mStatement, std::exchange(mErrors, {}) };
}

RunResult::RunResult(StatementHandlePtr statement, Errors errors)
    : mStatement { std::move(statement) }
    , mErrors { std::move(errors) }
{
    if (!mStatement) {
        mErrors.emplace_back(SQLITE_MISUSE);
        return;
    }
    const int rc = sqlite3_step(*mStatement);
    if (rc == SQLITE_ROW)
        mHasRows = true;
    else if (rc == SQLITE_DONE)
        mModifiedRows = sqlite3_changes(sqlite3_db_handle(*mStatement));
    else
        mErrors.emplace_back(rc);
}

RunResult::~RunResult()
{
    if (mStatement)
        sqlite3_reset(*mStatement);
}

RowIterator RunResult::begin()
{
    return mHasRows ? RowIterator { mStatement, mErrors } : RowIterator {};
}

RowIterator RunResult::end()
{
    return {};
}

RowIterator::RowIterator(StatementHandlePtr statement, Errors& errors)
    : mStatement { std::move(statement) }
    , mErrors { &errors }
    , mDone { false }
{ }

Row RowIterator::operator*() const
{
    return Row { mStatement, *mErrors };
}

RowIterator& RowIterator::operator++()
{
    if (!mStatement || mDone)
        return *this;
    const int rc = sqlite3_step(*mStatement);
    if (rc == SQLITE_ROW)
        ++mRowIndex;
    else {
        mDone = true;
        if (rc != SQLITE_DONE)
            mErrors->emplace_back(rc);
    }
    return *this;
}

bool RowIterator::operator==(const RowIterator& other) const
{
    if (mDone || other.mDone)
        return mDone == other.mDone;
    return mStatement == other.mStatement && mRowIndex == other.mRowIndex;
}

Row::Row(StatementHandlePtr statement, Errors& errors)
    : mStatement { std::move(statement) }
    , mErrors { &errors }
    , mColumnCount { mStatement ? sqlite3_column_count(*mStatement) : 0 }
{ }

bool Row::Check(int column) const
{
    if (mStatement && column >= 0 && column < mColumnCount)
        return true;
    if (mErrors)
        mErrors->emplace_back(mStatement ? SQLITE_RANGE : SQLITE_MISUSE);
    return false;
}

bool Row::Get(int column, bool& value) const
{
    if (!Check(column))
        return false;
    value = sqlite3_column_int64(*mStatement, column) != 0;
    return true;
}

bool Row::Get(int column, int& value) const
{
    if (!Check(column))
        return false;
    value = sqlite3_column_int(*mStatement, column);
    return true;
}

bool Row::Get(int column, long& value) const
{
    if (!Check(column))
        return false;
    value = static_cast<long>(sqlite3_column_int64(*mStatement, column));
    return true;
}

bool Row::Get(int column, long long& value) const
{
    if (!Check(column))
        return false;
    value = sqlite3_column_int64(*mStatement, column);
    return true;
}

bool Row::Get(int column, float& value) const
{
    if (!Check(column))
        return false;
    value = static_cast<float>(sqlite3_column_double(*mStatement, column));
    return true;
}

bool Row::Get(int column, double& value) const
{
    if (!Check(column))
        return false;
    value = sqlite3_column_double(*mStatement, column);
    return true;
}

bool Row::Get(int column, std::string& value) const
{
    if (!Check(column))
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*mStatement, column));
    if (!text)
        return false;
    value.assign(text, static_cast<size_t>(sqlite3_column_bytes(*mStatement, column)));
    return true;
}

int Row::GetColumnCount() const
{
    return mStatement ? sqlite3_column_count(*mStatement) : 0;
}

int64_t Row::GetColumnBytes(int column) const
{
    return mStatement ? sqlite3_column_bytes(*mStatement, column) : 0;
}

int64_t Row::ReadData(int column, void* buffer, int64_t size) const
{
    if (!mStatement)
        return 0;
    const void* data = sqlite3_column_blob(*mStatement, column);
    if (!data)
        return 0;
    const int64_t count = std::min<int64_t>(size, sqlite3_column_bytes(*mStatement, column));
    std::memcpy(buffer, data, static_cast<size_t>(count));
    return count;
}

} // namespace marigold::sqlite

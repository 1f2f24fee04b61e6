#include "SQLiteFunction.h"

#include <sqlite3.h>

namespace marigold::sqlite {

namespace details {

void FromValue(sqlite3_value* value, bool& out)
{
    out = sqlite3_value_int(value) != 0;
}
void FromValue(sqlite3_value* value, int& out)
{
    out = sqlite3_value_int(value);
}
void FromValue(sqlite3_value* value, unsigned int& out)
{
    const int v = sqlite3_value_int(value);
    out = v < 0 ? 0 : static_cast<unsigned int>(v);
}
void FromValue(sqlite3_value* value, long& out)
{
    out = static_cast<long>(sqlite3_value_int64(value));
}
void FromValue(sqlite3_value* value, long long& out)
{
    out = sqlite3_value_int64(value);
}
void FromValue(sqlite3_value* value, unsigned long& out)
{
    const auto v = sqlite3_value_int64(value);
    out = v < 0 ? 0 : static_cast<unsigned long>(v);
}
void FromValue(sqlite3_value* value, unsigned long long& out)
{
    const auto v = sqlite3_value_int64(value);
    out = v < 0 ? 0 : static_cast<unsigned long long>(v);
}
void FromValue(sqlite3_value* value, double& out)
{
    out = sqlite3_value_double(value);
}
void FromValue(sqlite3_value* value, float& out)
{
    out = static_cast<float>(sqlite3_value_double(value));
}
void FromValue(sqlite3_value* value, std::string& out)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    out.assign(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
}
void FromValue(sqlite3_value* value, std::string_view& out)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    out = std::string_view { text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)) };
}

void SetResult(sqlite3_context* context, bool value)
{
    sqlite3_result_int(context, value ? 1 : 0);
}
void SetResult(sqlite3_context* context, int value)
{
    sqlite3_result_int(context, value);
}
void SetResult(sqlite3_context* context, unsigned int value)
{
    sqlite3_result_int(context, static_cast<int>(value));
}
void SetResult(sqlite3_context* context, long value)
{
    sqlite3_result_int64(context, value);
}
void SetResult(sqlite3_context* context, long long value)
{
    sqlite3_result_int64(context, value);
}
void SetResult(sqlite3_context* context, unsigned long value)
{
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
}
void SetResult(sqlite3_context* context, unsigned long long value)
{
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
}
void SetResult(sqlite3_context* context, double value)
{
    sqlite3_result_double(context, value);
}
void SetResult(sqlite3_context* context, float value)
{
    sqlite3_result_double(context, value);
}
void SetResult(sqlite3_context* context, const std::string& value)
{
    sqlite3_result_text(context, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
void SetResult(sqlite3_context* context, std::string_view value)
{
    sqlite3_result_text(context, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
void SetError(sqlite3_context* context, std::string_view message)
{
    sqlite3_result_error(context, message.data(), static_cast<int>(message.size()));
}

} // namespace details

ScalarFunction::ScalarFunction(sqlite3* connection, std::string name, int argumentCount, FunctionCallback function)
    : mConnection { connection }
    , mName { std::move(name) }
    , mArgumentCount { argumentCount }
    , mFunction { std::move(function) }
{
    sqlite3_create_function(
        mConnection, mName.c_str(), mArgumentCount, SQLITE_UTF8, this,
        [](sqlite3_context* context, int argc, sqlite3_value** argv) {
            static_cast<ScalarFunction*>(sqlite3_user_data(context))->mFunction(context, argc, argv);
        },
        nullptr, nullptr);
}

ScalarFunction::~ScalarFunction()
{
    if (mConnection)
        sqlite3_create_function(
            mConnection, mName.c_str(), mArgumentCount, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

AggregateFunction::AggregateFunction(
    sqlite3* connection, std::string name, int argumentCount, FunctionCallback step, FinalCallback final)
    : mConnection { connection }
    , mName { std::move(name) }
    , mArgumentCount { argumentCount }
    , mStep { std::move(step) }
    , mFinal { std::move(final) }
{
    sqlite3_create_function(
        mConnection, mName.c_str(), mArgumentCount, SQLITE_UTF8, this, nullptr,
        [](sqlite3_context* context, int argc, sqlite3_value** argv) {
            static_cast<AggregateFunction*>(sqlite3_user_data(context))->mStep(context, argc, argv);
        },
        [](sqlite3_context* context) { static_cast<AggregateFunction*>(sqlite3_user_data(context))->mFinal(context); });
}

AggregateFunction::~AggregateFunction()
{
    if (mConnection)
        sqlite3_create_function(
            mConnection, mName.c_str(), mArgumentCount, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

} // namespace marigold::sqlite

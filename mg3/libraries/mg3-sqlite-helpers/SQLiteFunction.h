#pragma once

#include "SQLiteConnection.h"

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace marigold::sqlite {

using FunctionCallback = std::function<void(sqlite3_context*, int, sqlite3_value**)>;
using FinalCallback = std::function<void(sqlite3_context*)>;

namespace details {

// The conversions between SQLite values and the parameter and result types of typed functions
void FromValue(sqlite3_value* value, bool& out);
void FromValue(sqlite3_value* value, int& out);
void FromValue(sqlite3_value* value, unsigned int& out);
void FromValue(sqlite3_value* value, long& out);
void FromValue(sqlite3_value* value, long long& out);
void FromValue(sqlite3_value* value, unsigned long& out);
void FromValue(sqlite3_value* value, unsigned long long& out);
void FromValue(sqlite3_value* value, double& out);
void FromValue(sqlite3_value* value, float& out);
void FromValue(sqlite3_value* value, std::string& out);
//! Valid during the call only
void FromValue(sqlite3_value* value, std::string_view& out);

void SetResult(sqlite3_context* context, bool value);
void SetResult(sqlite3_context* context, int value);
void SetResult(sqlite3_context* context, unsigned int value);
void SetResult(sqlite3_context* context, long value);
void SetResult(sqlite3_context* context, long long value);
void SetResult(sqlite3_context* context, unsigned long value);
void SetResult(sqlite3_context* context, unsigned long long value);
void SetResult(sqlite3_context* context, double value);
void SetResult(sqlite3_context* context, float value);
void SetResult(sqlite3_context* context, const std::string& value);
void SetResult(sqlite3_context* context, std::string_view value);
void SetError(sqlite3_context* context, std::string_view message);

template<typename Signature>
struct SQLiteFunction;

template<typename R, typename... Args>
struct SQLiteFunction<R(Args...)>
{
    static constexpr int ParameterCount = sizeof...(Args);

    template<typename Function>
    static FunctionCallback ToSQLiteFunctorWithArgs(Function function)
    {
        return [function = std::move(function)](sqlite3_context* context, int argc, sqlite3_value** argv) {
            // A wrong argument count is an SQL error, not a failure of the program
            if (argc != ParameterCount) {
                SetError(context, "Invalid number of arguments");
                return;
            }
            std::tuple<std::decay_t<Args>...> args;
            size_t index = 0;
            std::apply([&](auto&... arg) { (FromValue(argv[index++], arg), ...); }, args);
            if constexpr (std::is_void_v<R>)
                std::apply(function, args);
            else
                SetResult(context, std::apply(function, args));
        };
    }
};

template<typename Function>
struct Signature : Signature<decltype(&Function::operator())>
{
};
template<typename R, typename... Args>
struct Signature<R (*)(Args...)>
{
    using Type = R(Args...);
};
template<typename C, typename R, typename... Args>
struct Signature<R (C::*)(Args...) const>
{
    using Type = R(Args...);
};
template<typename C, typename R, typename... Args>
struct Signature<R (C::*)(Args...)>
{
    using Type = R(Args...);
};

} // namespace details

//! An SQL function written in the program; unregistered when destroyed
class ScalarFunction final
{
public:
    ScalarFunction(sqlite3* connection, std::string name, int argumentCount, FunctionCallback function);
    ScalarFunction(ScalarFunction&&) = delete;
    ~ScalarFunction();

private:
    sqlite3* mConnection;
    std::string mName;
    int mArgumentCount;
    FunctionCallback mFunction;
};

class AggregateFunction final
{
public:
    AggregateFunction(
        sqlite3* connection, std::string name, int argumentCount, FunctionCallback step, FinalCallback final);
    AggregateFunction(AggregateFunction&&) = delete;
    ~AggregateFunction();

private:
    sqlite3* mConnection;
    std::string mName;
    int mArgumentCount;
    FunctionCallback mStep;
    FinalCallback mFinal;
};

//! A typed function as an SQL function of the connection, with its parameter count
template<typename Function>
std::unique_ptr<ScalarFunction> CreateScalarFunction(Connection& connection, std::string name, Function function)
{
    using Adapter = details::SQLiteFunction<typename details::Signature<std::decay_t<Function>>::Type>;
    return std::make_unique<ScalarFunction>(static_cast<sqlite3*>(connection), std::move(name), Adapter::ParameterCount,
        Adapter::ToSQLiteFunctorWithArgs(std::move(function)));
}

template<typename Step, typename Final>
std::unique_ptr<AggregateFunction> CreateAggregateFunction(
    Connection& connection, std::string name, Step step, Final final)
{
    using StepAdapter = details::SQLiteFunction<typename details::Signature<std::decay_t<Step>>::Type>;
    using FinalSignature = typename details::Signature<std::decay_t<Final>>::Type;
    FinalCallback finalCallback = [final = std::move(final)](sqlite3_context* context) {
        if constexpr (std::is_void_v<typename std::function<FinalSignature>::result_type>)
            final();
        else
            details::SetResult(context, final());
    };
    return std::make_unique<AggregateFunction>(static_cast<sqlite3*>(connection), std::move(name),
        StepAdapter::ParameterCount, StepAdapter::ToSQLiteFunctorWithArgs(std::move(step)), std::move(finalCallback));
}

} // namespace marigold::sqlite

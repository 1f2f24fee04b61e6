#pragma once

#include "TranslatableString.h"

#include <utility>
#include <variant>

//! A small wrapper of the SQLite library for databases kept outside the project file. Operations
//! do not throw: they return an Error or a Result; only Error::Raise and reading the value of a
//! Result that holds an error throw.
namespace marigold::sqlite {

//! An SQLite result code; 0, 100 (row) and 101 (done) are no errors
class Error final
{
public:
    Error() = default;
    explicit Error(int code) noexcept
        : mCode { code }
    { }

    bool IsError() const noexcept { return mCode != 0 && mCode != 100 && mCode != 101; }
    bool IsOk() const noexcept { return !IsError(); }
    explicit operator bool() const noexcept { return IsOk(); }
    int GetCode() const noexcept { return mCode; }

    //! The text of a primary code; extended codes read "Unknown error"
    TranslatableString GetErrorString() const;
    //! Throws a message-box exception "(code) text" captioned "SQLite3 error"
    [[noreturn]] void Raise() const;

private:
    int mCode { 0 };
};

//! A value, or the error that kept it from being made
template<typename T>
class Result final
{
public:
    Result(T value)
        : mValue { std::move(value) }
    { }
    Result(Error error)
        : mValue { error }
    { }

    bool HasValue() const noexcept { return std::holds_alternative<T>(mValue); }
    explicit operator bool() const noexcept { return HasValue(); }

    Error GetError() const noexcept { return HasValue() ? Error {} : std::get<Error>(mValue); }

    //! Raises the error when there is no value
    T& operator*() &
    {
        if (!HasValue())
            std::get<Error>(mValue).Raise();
        return std::get<T>(mValue);
    }
    T&& operator*() && { return std::move(**this); }
    T* operator->() { return &**this; }

private:
    std::variant<Error, T> mValue;
};

} // namespace marigold::sqlite

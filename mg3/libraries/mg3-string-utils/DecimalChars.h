#pragma once

#include <cstdint>

// Locale-independent number texts in caller-supplied buffers, with "." as decimal point.
// Neither direction allocates or writes a terminating NUL.

struct ParseCharsResult
{
    //! First character not consumed.
    const char* position;
    //! 0, EINVAL or ERANGE.
    int error;
};

struct FormatCharsResult
{
    //! One past the last character written.
    char* position;
    //! 0 or EOVERFLOW.
    int error;
};

//! No leading '+' or white space; unsigned types refuse '-'. On error `value` is unchanged.
ParseCharsResult ParseDecimalChars(const char* first, const char* last, bool& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, short& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned short& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, int& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned int& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, long& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned long& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, long long& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned long long& value) noexcept;
//! Correctly rounded; out-of-range values become infinity or zero without error.
ParseCharsResult ParseDecimalChars(const char* first, const char* last, float& value) noexcept;
ParseCharsResult ParseDecimalChars(const char* first, const char* last, double& value) noexcept;

FormatCharsResult FormatDecimalChars(char* first, char* last, int64_t value) noexcept;
FormatCharsResult FormatDecimalChars(char* first, char* last, uint64_t value) noexcept;
//! A negative `digitsAfterDecimalPoint` gives the shortest text that reads back exactly.
//! A float needs at most 17 characters, a double at most 25.
FormatCharsResult FormatDecimalChars(char* first, char* last, int digitsAfterDecimalPoint, float value) noexcept;
FormatCharsResult FormatDecimalChars(char* first, char* last, int digitsAfterDecimalPoint, double value) noexcept;

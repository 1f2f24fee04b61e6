#pragma once

#include <string>
#include <string_view>
#include <vector>

// Helpers on UTF-8 std::string. Bytes are compared as they are; white space and case mapping are those of the
// C library in the current C locale.
namespace loom::strings {
// Replaces the first occurrence of from; false when there is none.
bool replaceFirst(std::string& str, const std::string& from, const std::string& to);

// Joins with the separator between items; inside an item the escape is doubled and a separator is written as
// the escape followed by the separator, so that splitEscaped gives the items back.
std::string joinEscaped(const std::vector<std::string>& list, const std::string& separator, const std::string& escape);
// Appends the pieces of text to list (callers pass an empty list).
void splitEscaped(
    const std::string& text, std::vector<std::string>& list, const std::string& separator, const std::string& escape);

void ltrim(std::string& str);
void rtrim(std::string& str);
void trim(std::string& str);

std::string toLower(const std::string& str);

bool startsWith(std::string_view str, std::string_view prefix);
bool endsWith(std::string_view str, std::string_view suffix);

// Exactly width bytes: the text cut to width, or padded on the right with spaces.
std::string leftJustified(const std::string& text, size_t width);

// Orders by the lower-case copies, then by the texts themselves, so that the order is total.
bool lessThanCaseInsensitive(const std::string& a, const std::string& b);

// Single-byte insertions, deletions and substitutions turning a into b.
size_t levenshteinDistance(const std::string& a, const std::string& b);
} // namespace loom::strings

#pragma once

#include <string>
#include <vector>

namespace brio::strings {
// Appends the parts of str between occurrences of delim to out, empty parts included.
// An empty delim yields str as the only part.
void split(const std::string& str, std::vector<std::string>& out, const std::string& delim);

// Replaces the first occurrence of from in str; false when there is none (or from is empty).
bool replace(std::string& str, const std::string& from, const std::string& to);

// Removes leading and trailing white space, as isspace decides in the "C" locale.
void trim(std::string& str);
} // namespace brio::strings

#pragma once

// Crossings between the framework's and the engine's vocabularies. Every bridge converts here and
// nowhere else.

#include <string>

#include <wx/string.h>

#include "framework/global/io/path.h"
#include "framework/global/types/string.h"

class TranslatableString;

namespace mg::mg3 {
// Paths and texts cross as UTF-8 in both directions.
wxString toWxString(const std::string& utf8);
wxString toWxString(const loom::io::path_t& path);
wxString toWxString(const loom::String& text);
std::string toUtf8(const wxString& text);
loom::io::path_t toPath(const wxString& fileName);
loom::String toString(const wxString& text);

// The engine text in the current language, as UTF-8.
std::string translated(const ::TranslatableString& text);
} // namespace mg::mg3

#pragma once

#include <ostream>

#include <wx/string.h>

// Lets test failures show engine strings as text.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

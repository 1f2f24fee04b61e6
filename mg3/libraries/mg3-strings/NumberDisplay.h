#pragma once

#include "TranslatableString.h"

#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

//! Numbers in the user's locale and in locale-independent file form, byte sizes and the
//! characters that may not appear in file names.
namespace NumberDisplay {

//! Takes the decimal separator from the C library's locale and extends the forbidden file-name
//! characters. The language set-up calls it after changing the locale.
void Initialize();
//! Sets the C library's numeric locale to "C" and the separator to '.'.
void UseCNumericLocale();

wxChar DecimalSeparator();

//! Accepts both ',' and '.' as well as the locale's separator.
bool ParseDouble(const wxString& text, double* value);
//! 0.0 when the text is not a number.
double ParseDouble(const wxString& text);

//! For users: the locale's separator; digits -1 means as many as needed (at least one).
wxString FormatForDisplay(double value, int digits = -1);
//! For files: always '.' as the separator.
wxString Format(double value, int digits = -1);

//! Bytes, KB, MB or GB (powers of 1024), in the "strings" context.
TranslatableString FormatByteSize(double size);
TranslatableString FormatByteSize(int64_t size);

//! Characters that may not appear in file names, one per entry.
const wxArrayString& ForbiddenFileNameCharacters();
//! Returns whether any forbidden character was found.
bool ReplaceForbiddenFileNameCharacters(wxString& name, const wxString& replacement);

//! From the default catalogue, or the text itself when there is no translation.
const wxString& TranslatePlainText(const wxString& text);

} // namespace NumberDisplay

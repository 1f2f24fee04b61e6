#pragma once

#include "TranslatableString.h"

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

using FilePaths = wxArrayString;
using TranslatableStrings = std::vector<TranslatableString>;

//! The engine's interface languages: those with an installed "marigold" catalogue, plus English.
//! Main thread only: the locale and the catalogue lookup prefixes are process-wide.
namespace Languages {

//! "System" first, then the languages sorted by their shown names.
void GetLanguages(FilePaths pathList, wxArrayString& codes, TranslatableStrings& names);

//! The listed language that matches the operating system's, or "en".
wxString SystemLanguageCode(const FilePaths& pathList);

//! Installs a locale with the engine's catalogues; "System", empty or unknown codes mean the
//! system language. Returns the code actually used.
wxString SetLanguage(const FilePaths& pathList, const wxString& language);

//! Empty when no locale is installed.
wxString CurrentLocaleSysName();
//! Such as "fr_FR"; empty when no locale is installed.
wxString CurrentLocaleShortName();
//! The C library's locale name recorded by the last SetLanguage.
wxString CurrentLocaleName();

bool TranslationExists(const FilePaths& pathList, const wxString& code);
//! Appends the regular files matching `pattern` (wildcards allowed in its last part) under each
//! folder of `pathList`.
void FindLanguageFiles(const wxString& pattern, const FilePaths& pathList, FilePaths& results);

} // namespace Languages

#pragma once

#include <wx/string.h>

// Checks of names and paths read from documents that cannot be trusted.

//! 1 to 260 characters and no path separator.
bool IsSafeFileNameText(const wxString& name);
//! A safe name of an existing file in `directory`.
bool IsExistingFileName(const wxString& name, const wxString& directory);
//! A safe name, neither "." nor "..", of an existing folder in `directory`.
bool IsExistingSubdirName(const wxString& name, const wxString& directory);
//! The name and folder parts of `path` name an existing file.
bool IsExistingPathName(const wxString& path);
//! 1 to 4096 characters.
bool IsSafeText(const wxString& text);

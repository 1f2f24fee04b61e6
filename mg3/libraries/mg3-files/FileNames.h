#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "TranslatableString.h"

using FilePath = wxString;
using FilePaths = wxArrayString;
using FileExtension = wxString;
using FileExtensions = wxArrayString;

namespace StandardDirs {

//! One entry of a file dialog's list of types
struct FileTypeFilter
{
    FileTypeFilter() = default;
    FileTypeFilter(TranslatableString description, FileExtensions extensions, bool appendExtensions = false)
        : description { std::move(description) }
        , extensions { std::move(extensions) }
        , appendExtensions { appendExtensions }
    { }

    TranslatableString description;
    //! Without the dot; an empty extension stands for any file; one holding a dot is a pattern already
    FileExtensions extensions;
    //! Show the patterns in parentheses after the description
    bool appendExtensions { false };
};
using FileTypeFilters = std::vector<FileTypeFilter>;

extern const FileTypeFilter AllFilesType;
extern const FileTypeFilter ProjectFilesType;
extern const FileTypeFilter LibraryFilesType;
extern const FileTypeFilter TextFilesType;
extern const FileTypeFilter XmlFilesType;

//! The extension of project files that were never saved
extern const FileExtension UnsavedExtension;

//! "prefix date time N-counter.extension", unique within the process
wxString UniqueTimestampName(const wxString& prefix, const wxString& extension);

//! Renames newName to "name-2", "name-3" ... until its full name is not in names (ignoring
//! case), then appends it to names
void MakeUniqueInList(wxArrayString& names, wxFileName& newName);

//! The patterns of one type, separated by ";"
wxString GlobList(const FileExtensions& extensions);
//! The wildcard text of a file dialog: description|patterns pairs separated by "|"
wxString DialogWildcard(const FileTypeFilters& types);

//! Appends the normalised absolute path unless the list already names the same path
void AddUniquePath(const FilePath& path, FilePaths& list);
//! Adds every piece of a ':'-separated list
void AddPathsFromList(const wxString& text, FilePaths& list);
//! Appends the files matching pattern under each folder of paths, in order; logs nothing
void FindFilesInPaths(const wxString& pattern, const FilePaths& paths, FilePaths& results, int flags = wxDIR_FILES);
//! Keeps the first entry of each group of entries naming the same folder
void RemoveDuplicateDirectories(FilePaths& list);
//! True when both name the same existing file or folder, or are the same text
bool SamePath(const FilePath& a, const FilePath& b);
int CompareNoCase(const wxString& a, const wxString& b);
//! The directory part cut to its first three directories, with a trailing separator
FilePath ShortenedPath(const wxFileName& fileName);

//! Copies source over target through a temporary file beside it, synced before it is renamed over
//! the target, with the folder synced after; true only when the copy is complete and on the disk. The
//! target is never left half-written: on failure it is as it was (or absent), except when only the
//! folder could not be synced, when it already holds the copy.
bool CopyFile(const FilePath& source, const FilePath& target, bool overwrite = true);
//! Makes link a hard link to existing
bool HardLinkFile(const FilePath& existing, const FilePath& link);

} // namespace StandardDirs

#include "XMLValueChecks.h"

#include <wx/filename.h>

namespace {
constexpr size_t maxNameLength = 260;
constexpr size_t maxPathLength = 4096;

bool fitsPathLimit(const wxString& name, const wxString& directory)
{
    return directory.length() + name.length() + 1 <= maxPathLength;
}
} // namespace

// "." and ".." name no file of their own: joined to a folder they reach the folder or its parent.
bool IsSafeFileNameText(const wxString& name)
{
    return !name.empty() && name.length() <= maxNameLength && name.find(wxFILE_SEP_PATH) == wxString::npos
        && name != "." && name != "..";
}

bool IsExistingFileName(const wxString& name, const wxString& directory)
{
    return IsSafeFileNameText(name) && fitsPathLimit(name, directory)
        && wxFileName::FileExists(directory + wxFILE_SEP_PATH + name);
}

bool IsExistingSubdirName(const wxString& name, const wxString& directory)
{
    return IsSafeFileNameText(name) && fitsPathLimit(name, directory)
        && wxFileName::DirExists(directory + wxFILE_SEP_PATH + name);
}

bool IsExistingPathName(const wxString& path)
{
    const wxFileName fileName(path);
    return IsExistingFileName(fileName.GetFullName(), fileName.GetPath(wxPATH_GET_VOLUME));
}

bool IsSafeText(const wxString& text)
{
    return !text.empty() && text.length() <= maxPathLength;
}

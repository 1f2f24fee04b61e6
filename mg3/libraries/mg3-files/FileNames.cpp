#include "FileNames.h"

#include "DurableSave.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QStringList>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/log.h>

namespace StandardDirs {

namespace {
FileExtensions Extensions(std::initializer_list<const char*> list)
{
    FileExtensions result;
    for (auto extension : list)
        result.push_back(extension);
    return result;
}

wxFileName Normalised(const FilePath& path, bool asDirectory)
{
    wxFileName name = asDirectory ? wxFileName::DirName(path) : wxFileName(path);
    name.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE);
    return name;
}

// A path ending in a separator (or an empty one, the current directory) names a folder: list
// it without the trailing separator.
FilePath NormalisedText(const FilePath& path)
{
    const wxFileName name = Normalised(path, false);
    return name.GetFullName().empty() ? name.GetPath() : name.GetFullPath();
}

std::filesystem::path FileSystemPath(const FilePath& path)
{
    return std::filesystem::u8path(path.utf8_string());
}
} // namespace

const FileTypeFilter AllFilesType { TranslatableString("files", "All files"), Extensions({ "" }) };
const FileTypeFilter ProjectFilesType { TranslatableString("files", "Marigold project files"),
    Extensions({ "mgp4", "mgp3" }), true };
const FileTypeFilter LibraryFilesType { TranslatableString("files", "Dynamically Linked Libraries"),
    Extensions({ "so*" }), true };
const FileTypeFilter TextFilesType { TranslatableString("files", "Text files"), Extensions({ "txt" }), true };
const FileTypeFilter XmlFilesType { TranslatableString("files", "XML files"), Extensions({ "xml", "XML" }), true };

const FileExtension UnsavedExtension { wxT("mgp4unsaved") };

wxString UniqueTimestampName(const wxString& prefix, const wxString& extension)
{
    static int count = 0;
    ++count;
    return wxString::Format(
        wxT("%s %s N-%i.%s"), prefix, wxDateTime::Now().Format(wxT("%Y-%m-%d %H-%M-%S")), count, extension);
}

void MakeUniqueInList(wxArrayString& names, wxFileName& newName)
{
    const wxString name = newName.GetName();
    for (int i = 2; names.Index(newName.GetFullName(), false) != wxNOT_FOUND; ++i)
        newName.SetName(wxString::Format(wxT("%s-%d"), name, i));
    names.push_back(newName.GetFullName());
}

wxString GlobList(const FileExtensions& extensions)
{
    wxString result;
    for (const auto& extension : extensions) {
        if (!result.empty())
            result += wxT(";");
        if (extension.empty())
            result += wxT("*");
        else if (extension.Contains(wxT(".")))
            result += extension;
        else
            result += wxT("*.") + extension;
    }
    return result;
}

wxString DialogWildcard(const FileTypeFilters& types)
{
    if (types.empty())
        return {};
    if (types.size() == 1 && types.front().description.isEmpty())
        return GlobList(types.front().extensions);

    wxString result;
    for (const auto& type : types) {
        if (type.extensions.empty())
            continue;
        if (!result.empty())
            result += wxT("|");
        const wxString globs = GlobList(type.extensions);
        TranslatableString description = type.description;
        if (description.isEmpty()) {
            const QString separator = TranslatableString("files", ", ").translation();
            QStringList extensions;
            for (const auto& extension : type.extensions)
                extensions.push_back(QString::fromStdWString(extension.ToStdWstring()));
            description = TranslatableString("files", "%1 files").AddStringArg(extensions.join(separator));
        }
        if (type.appendExtensions)
            description = TranslatableString::JoinedWith(
                description, TranslatableString("files", "(%1)").AddWxStringArg(globs), QStringLiteral(" "));
        result += description.TranslatedWxString() + wxT("|") + globs;
    }
    return result;
}

void AddUniquePath(const FilePath& path, FilePaths& list)
{
    const FilePath normalised = NormalisedText(path);
    for (const auto& entry : list) {
        if (NormalisedText(entry) == normalised)
            return;
    }
    list.push_back(normalised);
}

void AddPathsFromList(const wxString& text, FilePaths& list)
{
    wxString rest = text;
    int separator;
    while ((separator = rest.Find(wxT(':'))) != wxNOT_FOUND) {
        AddUniquePath(rest.Left(separator), list);
        rest = rest.Mid(separator + 1);
    }
    if (!rest.empty())
        AddUniquePath(rest, list);
}

void FindFilesInPaths(const wxString& pattern, const FilePaths& paths, FilePaths& results, int flags)
{
    wxLogNull quiet;
    if (pattern.empty())
        return;
    for (const auto& folder : paths) {
        const wxFileName name(folder + wxT("/") + pattern);
        const wxString directory = name.GetPath();
        if (wxDir::Exists(directory))
            wxDir::GetAllFiles(directory, &results, name.GetFullName(), flags);
    }
}

void RemoveDuplicateDirectories(FilePaths& list)
{
    FilePaths kept;
    std::vector<FilePath> keptNormalised;
    for (const auto& entry : list) {
        const FilePath normalised = Normalised(entry, true).GetPath();
        bool duplicate = false;
        for (const auto& other : keptNormalised) {
            if (SamePath(normalised, other)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            kept.push_back(entry);
            keptNormalised.push_back(normalised);
        }
    }
    list.swap(kept);
}

bool SamePath(const FilePath& a, const FilePath& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(FileSystemPath(a), FileSystemPath(b), error) && !error)
        return true;
    return a == b;
}

int CompareNoCase(const wxString& a, const wxString& b)
{
    return a.CmpNoCase(b);
}

FilePath ShortenedPath(const wxFileName& fileName)
{
    wxFileName shortened = fileName;
    while (shortened.GetDirCount() > 3)
        shortened.RemoveLastDir();
    return shortened.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

bool CopyFile(const FilePath& source, const FilePath& target, bool overwrite)
{
    if (!overwrite && wxFileName::Exists(target))
        return false;

    // Copy beside the target and rename over it only once the copy is complete and on the disk, so a
    // failing copy (a full disk, a read error) or a power cut can never leave a damaged target behind.
    const std::string targetPath = target.mb_str(wxConvFile).data();
    const std::string temporaryPath = DurableSave::CreateTemporaryFor(targetPath);
    if (temporaryPath.empty())
        return false;
    const wxString temporary(temporaryPath.c_str(), wxConvFile);

    bool ok = false;
    {
        wxLogNull quiet;
        if (wxCopyFile(source, temporary, true)) {
            wxFFile from(source, wxT("rb"));
            wxFFile to(temporary, wxT("rb"));
            ok = from.IsOpened() && to.IsOpened() && from.Length() == to.Length();
        }
    }
    if (!ok) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    switch (DurableSave::Replace(temporaryPath, targetPath)) {
    case DurableSave::Outcome::Done:
        return true;
    case DurableSave::Outcome::FolderSyncFailed:
        // The copy is in place but may not survive a power cut: not a finished copy.
        return false;
    default:
        std::remove(temporaryPath.c_str());
        return false;
    }
}

bool HardLinkFile(const FilePath& existing, const FilePath& link)
{
    return ::link(existing.mb_str(wxConvLibc).data(), link.mb_str(wxConvLibc).data()) == 0;
}

} // namespace StandardDirs

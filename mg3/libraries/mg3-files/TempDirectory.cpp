#include "TempDirectory.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <wx/log.h>

#include "CodeConversions.h"
#include "PlatformPaths.h"
#include "Prefs.h"
#include "StandardDirs.h"

namespace {
constexpr long FatFileSystemType = 0x4D44;

FilePath& CurrentTempDirectory()
{
    static FilePath path;
    return path;
}

FilePath& DefaultTempDirectoryValue()
{
    static FilePath path;
    return path;
}

struct DefaultDirectoryAnnouncer
{
    Observer::Publisher<FilePath> publisher;
    FilePath lastPublished;
};

DefaultDirectoryAnnouncer& Announcer()
{
    static DefaultDirectoryAnnouncer announcer;
    return announcer;
}

TranslatableString UnsuitableCaption()
{
    return TranslatableString("files", "Unsuitable");
}

const ManualPageID& UnsuitableDrivePage()
{
    static const ManualPageID page { wxT("Error:_Unsuitable_drive") };
    return page;
}

TranslatableString OnFatDriveMessage()
{
    return TranslatableString(
        "files", "The temporary files directory is on a FAT formatted drive.\nResetting to default location.");
}

// The default folder lives in a world-writable place such as /var/tmp, where another user could
// have created it first or planted a link. Create it owner-only and refuse anything we do not own.
FilePath SecureDefaultFolder(const FilePath& path)
{
    StandardDirs::MakeDirectory(wxFileName(path).GetPath());
    const auto native = path.fn_str();
    if (mkdir(native, 0700) != 0 && errno != EEXIST)
        return path; // the caller's first file operation reports the failure
    struct stat status
    {
    };
    if (lstat(native, &status) != 0)
        return path;
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) {
        wxLogWarning(wxT("Refusing temporary folder %s: it is not a folder owned by this user"), path);
        return {};
    }
    return path;
}
} // namespace

namespace TempDirectory {

FilePath DefaultTempDirectoryLocation()
{
    std::string base = PlatformPaths::EnvironmentVariable("TMPDIR");
    if (base.empty())
        base = "/var/tmp";
    return WxStringFromUtf8(base + "/marigold-" + PlatformPaths::UserName());
}

FilePath TempDirectoryPath()
{
    auto& current = CurrentTempDirectory();
    const auto config = CurrentSettingsStore();
    if (config && current.empty())
        current = config->ReadWithDefault(StandardDirs::DirectoryPreferencePath(StandardDirs::DirectoryOperation::Temp,
                                              StandardDirs::DirectoryPathKind::None),
            wxString());

    if (StandardDirs::IsOnFatDrive(current)) {
        BasicUI::ShowErrorDialog(
            BasicUI::WindowPlacement {}, UnsuitableCaption(), OnFatDriveMessage(), UnsuitableDrivePage());
        if (DefaultTempDirectory().empty())
            SetDefaultTempDirectory(DefaultTempDirectoryLocation());
        current = DefaultTempDirectory();
        StandardDirs::RememberDirectoryFor(StandardDirs::DirectoryOperation::Temp, current);
    }

    // Without a chosen folder (no store yet, or the preference unset) use the default folder
    // rather than an empty path that would put working files in the current directory.
    FilePath path = current;
    if (path.empty()) {
        if (DefaultTempDirectory().empty())
            SetDefaultTempDirectory(DefaultTempDirectoryLocation());
        path = DefaultTempDirectory();
    }
    if (path == DefaultTempDirectory())
        return SecureDefaultFolder(path);
    return StandardDirs::MakeDirectory(path);
}

void ResetTempDirectoryPath()
{
    CurrentTempDirectory().clear();
}

const FilePath& DefaultTempDirectory()
{
    return DefaultTempDirectoryValue();
}

void SetDefaultTempDirectory(const FilePath& path)
{
    DefaultTempDirectoryValue() = path;
    auto& announcer = Announcer();
    if (path != announcer.lastPublished) {
        announcer.publisher.Publish(path);
        announcer.lastPublished = path;
    }
}

Observer::Publisher<FilePath>& DefaultTempDirectoryChanges()
{
    return Announcer().publisher;
}

FilePath UnsavedProjectPath()
{
    return wxFileName(
        TempDirectoryPath(), StandardDirs::UniqueTimestampName(wxT("New Project"), StandardDirs::UnsavedExtension))
        .GetFullPath();
}

bool DeniedOnFatDrive(
    const FilePath& path, const TranslatableString& message, const BasicUI::WindowPlacement& placement)
{
    if (!StandardDirs::IsOnFatDrive(path))
        return false;
    const auto text = TranslatableString("files", "%1\n\nFor tips on suitable drives, click the help button.")
                          .AddTranslatableArg(message);
    BasicUI::ShowErrorDialog(placement, UnsuitableCaption(), text, UnsuitableDrivePage());
    return true;
}

bool IsTempDirectoryNameAcceptable(const FilePath& name)
{
    if (name.empty())
        return false;

    FilePath systemTemp;
    {
        wxLogNull quiet;
        systemTemp = wxFileName::CreateTempFileName(wxT("nn"));
        if (!systemTemp.empty())
            wxRemoveFile(systemTemp);
    }

    const FilePath candidate = wxFileName(name).GetFullPath() + wxT("\\");
    if (DeniedOnFatDrive(candidate, OnFatDriveMessage(), BasicUI::WindowPlacement {}))
        return false;

    // The system folder is recognised by its backslash-separated form, which no path on this
    // platform has: only a candidate that itself begins with a backslash is refused.
    const FilePath systemPrefix = systemTemp.BeforeLast(wxT('\\')) + wxT("\\");
    return !candidate.StartsWith(systemPrefix);
}

} // namespace TempDirectory

namespace StandardDirs {

bool IsOnFatDrive(const FilePath& path)
{
    const FilePath directory = path.BeforeLast(wxT('/'));
    if (directory.empty())
        return false;
    struct statfs status
    {
    };
    const auto native = directory.mb_str(wxConvLibc);
    if (!native.data() || statfs(native.data(), &status) != 0)
        return false;
    return status.f_type == FatFileSystemType;
}

bool CheckWritableLocation(const FilePath& path, const TranslatableString& message)
{
    const auto native = path.mb_str(wxConvLibc);
    if (wxDirExists(path) && native.data() && access(native.data(), W_OK) == 0)
        return true;
    BasicUI::MessageBoxOptions options;
    options.caption = TranslatableString("files", "Error");
    options.icon = BasicUI::MessageIcon::Error;
    options.buttons = BasicUI::MessageButtons::Ok;
    BasicUI::MessageBox(TranslatableString::JoinedWith(message,
                            TranslatableString("files", "\n%1 does not have write permissions.").AddWxStringArg(path)),
        options);
    return false;
}

} // namespace StandardDirs

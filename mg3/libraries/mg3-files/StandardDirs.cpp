#include "StandardDirs.h"

#include <array>
#include <dlfcn.h>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/utils.h>

#include "CodeConversions.h"
#include "PlatformPaths.h"
#include "Prefs.h"
#include "TempDirectory.h"

#ifndef MG_INSTALL_PREFIX
#define MG_INSTALL_PREFIX "/usr/local"
#endif

namespace StandardDirs {

namespace {
struct UserDirectoryRow
{
    const char* variable;
    const char* fallback;
};

const std::array<UserDirectoryRow, 4> UserDirectoryRows { {
    { "XDG_CACHE_HOME", "/.cache" },
    { "XDG_CONFIG_HOME", "/.config" },
    { "XDG_DATA_HOME", "/.local/share" },
    { "XDG_STATE_HOME", "/.local/state" },
} };

std::array<FilePath, 4>& UserDirectoryCache()
{
    static std::array<FilePath, 4> cache;
    return cache;
}

FilePaths& SearchPaths()
{
    static FilePaths list;
    return list;
}

wxString FromLibc(const std::string& text)
{
    return wxString(text.c_str(), wxConvLibc);
}

FilePath HomeFolder()
{
    return wxFileName::GetHomeDir();
}

const FilePath& LegacyFolder()
{
    static const FilePath folder = HomeFolder() + wxT("/.marigold-data");
    return folder;
}

bool LegacyFolderExisted()
{
    static const bool existed = wxDirExists(LegacyFolder());
    return existed;
}

FilePath JoinedFile(const FilePath& directory, const wxString& name)
{
    return wxFileName(directory, name).GetFullPath();
}
} // namespace

FilePath MakeDirectory(const FilePath& path)
{
    if (!wxDirExists(path)) {
        // A failure surfaces at the caller's first file operation inside the folder.
        wxLogNull quiet;
        wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
    }
    return path;
}

FilePath UserDirectory(UserDirectoryKind kind)
{
    auto& cached = UserDirectoryCache()[static_cast<size_t>(kind)];
    if (!cached.empty())
        return cached;

    wxFileName portable(FromLibc(PlatformPaths::ApplicationFilePath()));
    portable.SetFullName({});
    portable.AppendDir(wxT("Portable Settings"));
    const FilePath portablePath = portable.GetPath();
    if (wxDirExists(portablePath))
        return cached = portablePath;

    if (LegacyFolderExisted())
        return cached = MakeDirectory(LegacyFolder());

    const auto& row = UserDirectoryRows[static_cast<size_t>(kind)];
    wxString base;
    if (!wxGetEnv(row.variable, &base) || base.empty())
        base = HomeFolder() + row.fallback;
    return cached = MakeDirectory(base + wxT("/marigold4"));
}

FilePath CacheDirectory()
{
    return UserDirectory(UserDirectoryKind::Cache);
}

FilePath ConfigDirectory()
{
    return UserDirectory(UserDirectoryKind::Config);
}

FilePath DataDirectory()
{
    return UserDirectory(UserDirectoryKind::Data);
}

FilePath StateDirectory()
{
    return UserDirectory(UserDirectoryKind::State);
}

FilePath PluginsDirectory()
{
    return MakeDirectory(JoinedFile(DataDirectory(), wxT("Plug-Ins")));
}

FilePath MacrosDirectory()
{
    return MakeDirectory(JoinedFile(DataDirectory(), wxT("Macros")));
}

FilePath ChainsDirectory()
{
    return JoinedFile(DataDirectory(), wxT("Chains"));
}

FilePath NoiseProfilesDirectory()
{
    return MakeDirectory(JoinedFile(DataDirectory(), wxT("NRP")));
}

FilePath NoiseProfileFile()
{
    return JoinedFile(NoiseProfilesDirectory(), wxT("noisegate.nrp"));
}

FilePath ConfigFile()
{
    return JoinedFile(ConfigDirectory(), wxT("marigold.cfg"));
}

FilePath PluginRegistryFile()
{
    return JoinedFile(ConfigDirectory(), wxT("pluginregistry.cfg"));
}

FilePath PluginSettingsFile()
{
    return JoinedFile(ConfigDirectory(), wxT("pluginsettings.cfg"));
}

FilePath LowercaseTrailingProductName(const FilePath& path)
{
    static const wxString product = wxT("Marigold");
    if (path.EndsWith(product))
        return path.Left(path.length() - product.length()) + wxT("marigold");
    return path;
}

FilePath InstallBaseDirectory()
{
    wxFileName base(FromLibc(PlatformPaths::ApplicationDirPath()));
    return base.GetPath();
}

FilePath ModulesDirectory()
{
    wxFileName modules = wxFileName::DirName(InstallBaseDirectory());
    modules.AppendDir(wxT("modules"));
    return modules.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

FilePath HelpManualDirectory()
{
    const FilePath base = LowercaseTrailingProductName(FromLibc(PlatformPaths::AppDataLocation()));
    return wxFileName::DirName(base + wxT("/help/manual")).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

FilePath AppDataDirectory()
{
    static const FilePath directory = LowercaseTrailingProductName(FromLibc(PlatformPaths::AppDataLocation()));
    return directory;
}

FilePath ExecutablePath(const void* address)
{
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    wxFileName name(wxString(info.dli_fname, wxConvISO8859_1));
    std::array<char, PATH_MAX + 1> target {};
    const auto length = readlink(name.GetFullPath().fn_str(), target.data(), PATH_MAX);
    if (length > 0) {
        target[static_cast<size_t>(length)] = '\0';
        // Only the link's file name is used; the directory stays that of the module file.
        name.SetFullName(wxFileName(wxString(target.data(), wxConvISO8859_1)).GetFullName());
    }
    return name.GetFullPath();
}

void AddUniqueAbsolutePath(FilePaths& list, const std::string& path)
{
    if (path.empty())
        return;
    const FilePath absolute = WxStringFromUtf8(PlatformPaths::AbsolutePath(path));
    for (const auto& entry : list) {
        if (entry == absolute)
            return;
    }
    list.push_back(absolute);
}

void SetSearchPathList(const FilePaths& list)
{
    SearchPaths() = list;
}

const FilePaths& SearchPathList()
{
    if (!SearchPaths().empty())
        return SearchPaths();

    FilePaths list;
    const std::string applicationDir = PlatformPaths::ApplicationDirPath();
    const std::string parent = PlatformPaths::ParentPath(applicationDir);
    const std::string prefix
        = PlatformPaths::DirectoryExists(parent + "/share/marigold") ? parent : std::string(MG_INSTALL_PREFIX);

    for (const auto& piece : PlatformPaths::SplitPathList(PlatformPaths::EnvironmentVariable("MARIGOLD_PATH")))
        AddUniqueAbsolutePath(list, piece);
    // Neither the current directory nor folders below it are searched: whoever controls the
    // folder a user starts the program from could otherwise plant modules that get loaded.
    AddUniqueAbsolutePath(list, applicationDir);
    AddUniqueAbsolutePath(list, applicationDir + "/lib/marigold");
    if (!parent.empty()) {
        AddUniqueAbsolutePath(list, parent + "/lib/marigold");
        AddUniqueAbsolutePath(list, parent + "/lib");
    }
    if (const auto module = PlatformPaths::ModulePath(); !module.empty())
        AddUniqueAbsolutePath(list, PlatformPaths::ParentPath(module));
    AddUniqueAbsolutePath(list, PlatformPaths::AppLocalDataLocation());
    AddUniqueAbsolutePath(list, PlatformPaths::HomeLocation() + "/.marigold-files");
    {
        const wxString modules = ModulesDirectory();
        const auto native = modules.mb_str(wxConvLibc);
        AddUniqueAbsolutePath(list, native.data() ? std::string(native.data()) : std::string());
    }
    AddUniqueAbsolutePath(list, prefix + "/share/marigold");
    AddUniqueAbsolutePath(list, prefix + "/share/doc/marigold");
    AddUniqueAbsolutePath(list, prefix + "/share/locale");

    TempDirectory::SetDefaultTempDirectory(TempDirectory::DefaultTempDirectoryLocation());
    SetSearchPathList(list);
    return SearchPaths();
}

wxString DirectoryPreferencePath(DirectoryOperation operation, DirectoryPathKind kind)
{
    wxString base;
    switch (operation) {
    case DirectoryOperation::Temp:
        base = wxT("/Directories/TempDir");
        break;
    case DirectoryOperation::Presets:
        base = wxT("/Presets/Path");
        break;
    case DirectoryOperation::Open:
        base = wxT("/Directories/Open");
        break;
    case DirectoryOperation::Save:
        base = wxT("/Directories/Save");
        break;
    case DirectoryOperation::Import:
        base = wxT("/Directories/Import");
        break;
    case DirectoryOperation::Export:
        base = wxT("/Directories/Export");
        break;
    case DirectoryOperation::MacrosOut:
        base = wxT("/Directories/MacrosOut");
        break;
    default:
        return {};
    }
    switch (kind) {
    case DirectoryPathKind::Default:
        return base + wxT("/Default");
    case DirectoryPathKind::LastUsed:
        return base + wxT("/LastUsed");
    default:
        return base;
    }
}

wxFileName DocumentsDirectory(const wxString& preferencePath)
{
    const wxString fallback = wxFileName::GetHomeDir() + wxT("/Documents");
    wxString value = fallback;
    if (const auto config = CurrentSettingsStore(); config && !preferencePath.empty())
        value = config->ReadWithDefault(preferencePath, fallback);
    return wxFileName::DirName(value);
}

FilePath DefaultDirectoryFor(DirectoryOperation operation)
{
    const wxString defaultKey = DirectoryPreferencePath(operation, DirectoryPathKind::Default);
    if (defaultKey.empty())
        return {};
    if (const auto config = CurrentSettingsStore()) {
        if (auto path = config->ReadWithDefault(defaultKey, wxString()); !path.empty())
            return path;
        const wxString lastUsedKey = DirectoryPreferencePath(operation, DirectoryPathKind::LastUsed);
        if (auto path = config->ReadWithDefault(lastUsedKey, wxString()); !path.empty())
            return path;
    }
    return DocumentsDirectory({}).GetPath();
}

void RememberDirectoryFor(DirectoryOperation operation, const FilePath& folder)
{
    if (folder.empty())
        return;
    const wxString key = operation == DirectoryOperation::Temp
        ? DirectoryPreferencePath(operation, DirectoryPathKind::None)
        : DirectoryPreferencePath(operation, DirectoryPathKind::LastUsed);
    const auto config = CurrentSettingsStore();
    if (key.empty() || !config)
        return;
    config->Write(key, folder);
    config->Flush();
}

} // namespace StandardDirs

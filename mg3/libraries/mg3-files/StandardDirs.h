#pragma once

#include <string>

#include <wx/filename.h>

#include "FileNames.h"

namespace StandardDirs {

enum class UserDirectoryKind : int {
    Cache = 0,
    Config = 1,
    Data = 2,
    State = 3,
};

//! The per-user directory of a kind, resolved once per process and created when missing
FilePath UserDirectory(UserDirectoryKind kind);
FilePath CacheDirectory();
FilePath ConfigDirectory();
FilePath DataDirectory();
FilePath StateDirectory();

FilePath PluginsDirectory();
FilePath MacrosDirectory();
FilePath ChainsDirectory();
FilePath NoiseProfilesDirectory();
FilePath NoiseProfileFile();
FilePath ConfigFile();
FilePath PluginRegistryFile();
FilePath PluginSettingsFile();

//! Replaces a trailing "Marigold" by "marigold"
FilePath LowercaseTrailingProductName(const FilePath& path);
FilePath InstallBaseDirectory();
//! Ends with a separator
FilePath ModulesDirectory();
//! Ends with a separator
FilePath HelpManualDirectory();
FilePath AppDataDirectory();

//! The file that holds the code at the address, with a symbolic link's name in place of its own
FilePath ExecutablePath(const void* address);

//! Creates the folder and its parents when missing; returns the path whatever happened
FilePath MakeDirectory(const FilePath& path);

//! Where modules, plug-ins, documentation and translations are looked for; built on first use
const FilePaths& SearchPathList();
void SetSearchPathList(const FilePaths& list);
//! Appends the absolute form of a UTF-8 path unless the list holds exactly that text
void AddUniqueAbsolutePath(FilePaths& list, const std::string& path);

enum class DirectoryOperation : int {
    None = 0,
    Temp = 1,
    Presets = 2,
    Open = 3,
    Save = 4,
    Import = 5,
    Export = 6,
    MacrosOut = 7,
};

enum class DirectoryPathKind : int {
    None = 0,
    Default = 1,
    LastUsed = 2,
};

//! The preference key of an operation's folder; empty for None
wxString DirectoryPreferencePath(DirectoryOperation operation, DirectoryPathKind kind);
//! A directory-only file name: the preference's value, defaulting to the home folder's Documents
wxFileName DocumentsDirectory(const wxString& preferencePath);
//! The folder a dialog for the operation starts in
FilePath DefaultDirectoryFor(DirectoryOperation operation);
//! Records the folder just used for the operation, and flushes the store
void RememberDirectoryFor(DirectoryOperation operation, const FilePath& folder);

} // namespace StandardDirs

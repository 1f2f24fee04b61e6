#pragma once

#include <string>
#include <vector>

//! Raw locations of the platform, as UTF-8 text
namespace PlatformPaths {

std::string ApplicationDirPath();
std::string ApplicationFilePath();
std::string AppDataLocation();
std::string AppLocalDataLocation();
std::string DocumentsLocation();
std::string TempLocation();
std::string HomeLocation();
std::string CurrentDirectory();

//! The path without its last component ("." when there is no directory part)
std::string ParentPath(const std::string& path);
//! Empty when unset
std::string EnvironmentVariable(const char* name);
bool DirectoryExists(const std::string& path);
//! Creates the path with all missing parents
bool MakePath(const std::string& path);
//! Absolute and cleaned (no "." or ".." components, no doubled separators); empty stays empty
std::string AbsolutePath(const std::string& path);
//! Symbolic links resolved when the file exists, else the path unchanged
std::wstring CanonicalPath(const std::wstring& path);
//! Cut at ':', pieces trimmed, empty pieces dropped
std::vector<std::string> SplitPathList(const std::string& text);
//! The loaded file that holds this library's code; empty when the dynamic linker cannot tell
std::string ModulePath();
//! Login name of the real user, or the user id in decimal when it has no entry
std::string UserName();

} // namespace PlatformPaths

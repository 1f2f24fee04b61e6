#pragma once

#include "BasicUI.h"
#include "FileNames.h"
#include "Observer.h"
#include "TranslatableString.h"

//! The folder that holds never-saved projects and other working files
namespace TempDirectory {

//! The user's chosen folder, or the default one; created when missing. Empty only when the
//! default folder is unsafe to use (see DefaultTempDirectoryLocation).
FilePath TempDirectoryPath();
//! Makes the next TempDirectoryPath read the preference again
void ResetTempDirectoryPath();

//! Set once the search path list was built; empty before
const FilePath& DefaultTempDirectory();
//! Announces a change to the subscribers of DefaultTempDirectoryChanges
void SetDefaultTempDirectory(const FilePath& path);
Observer::Publisher<FilePath>& DefaultTempDirectoryChanges();

//! TMPDIR (or /var/tmp) followed by "/marigold-" and the login name
FilePath DefaultTempDirectoryLocation();

//! A fresh, time-stamped file name in the temporary folder for a new project
FilePath UnsavedProjectPath();

//! Shows why the place is unsuitable when it is on a FAT drive, and answers whether it is
bool DeniedOnFatDrive(
    const FilePath& path, const TranslatableString& message, const BasicUI::WindowPlacement& placement);
//! Whether a name may become the temporary-files folder
bool IsTempDirectoryNameAcceptable(const FilePath& name);

} // namespace TempDirectory

namespace StandardDirs {

//! True when the file system holding the path's directory part is of the FAT family
bool IsOnFatDrive(const FilePath& path);
//! True for an existing folder the process may write to; otherwise tells the user and answers false
bool CheckWritableLocation(const FilePath& path, const TranslatableString& message);

} // namespace StandardDirs

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "framework/global/io/path.h"

namespace mg::project {
// The cloud project a local file is the copy of, as the sync database records it.
struct CloudProjectLink
{
    std::string projectId;
    std::string snapshotId;
    std::string localPath;
};

// One entry of the recent-files list; the path is its key.
struct RecentFile
{
    loom::io::path_t path;
    QString displayName;
    // Looked up when the list is read, never stored in the file.
    std::optional<CloudProjectLink> cloudProject;

    // The local path of the link takes no part: it only repeats where the copy lives.
    bool operator==(const RecentFile& other) const;
};

// Most recent first.
using RecentFilesList = std::vector<RecentFile>;
} // namespace mg::project

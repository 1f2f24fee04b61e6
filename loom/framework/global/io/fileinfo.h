#pragma once

#include <memory>

#include "framework/global/io/ifilesystem.h"
#include "framework/global/io/path.h"
#include "framework/global/types/datetime.h"
#include "framework/global/types/string.h"

namespace loom::io {
// A path with the questions one asks about it. The name parts are pure text; the rest asks the file
// system service.
class FileInfo
{
public:
    FileInfo() = default;
    explicit FileInfo(const path_t& filePath);

    String filePath() const { return m_filePath; }
    String fileName() const;
    String baseName() const;
    String suffix() const;
    // The folder part: "." for a bare name.
    String path() const;

    bool exists() const;
    EntryType entryType() const;
    String canonicalFilePath() const;
    String absolutePath() const;
    String absoluteFilePath() const;
    DateTime birthTime() const;
    DateTime lastModified() const;

    static bool exists(const path_t& filePath);

private:
    static std::shared_ptr<IFileSystem> fileSystem();

    String m_filePath;
};

bool fileExists(const path_t& filePath);

path_t absolutePath(const path_t& path);
path_t absoluteFilePath(const path_t& path);
// The folder that holds the path, made absolute.
path_t absoluteDirectoryOf(const path_t& path);
} // namespace loom::io

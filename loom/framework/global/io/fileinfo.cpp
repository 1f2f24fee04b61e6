#include "fileinfo.h"

#include <mutex>

#include "brio/logger/log.h"
#include "brio/modularity/inject.h"

using namespace loom;
using namespace loom::io;

std::shared_ptr<IFileSystem> FileInfo::fileSystem()
{
    static brio::modularity::GlobalInject<IFileSystem> inject;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::shared_ptr<IFileSystem>& fs = inject.get();
    ASSERT_X(fs);
    return fs;
}

FileInfo::FileInfo(const path_t& filePath)
    : m_filePath(filePath.asString())
{ }

String FileInfo::fileName() const
{
    return fileNameOf(m_filePath, true);
}

String FileInfo::baseName() const
{
    return baseNameOf(path_t(m_filePath)).asString();
}

String FileInfo::suffix() const
{
    return suffixOf(path_t(m_filePath));
}

String FileInfo::path() const
{
    return directoryPart(m_filePath).asString();
}

bool FileInfo::exists() const
{
    return exists(path_t(m_filePath));
}

bool FileInfo::exists(const path_t& filePath)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs && fs->exists(filePath).success();
}

EntryType FileInfo::entryType() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->entryType(path_t(m_filePath)) : EntryType::None;
}

String FileInfo::canonicalFilePath() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->canonicalFilePath(path_t(m_filePath)).asString() : String();
}

String FileInfo::absolutePath() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->absolutePath(path_t(m_filePath)).asString() : String();
}

String FileInfo::absoluteFilePath() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->absoluteFilePath(path_t(m_filePath)).asString() : String();
}

DateTime FileInfo::birthTime() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->birthTime(path_t(m_filePath)) : DateTime();
}

DateTime FileInfo::lastModified() const
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->lastModified(path_t(m_filePath)) : DateTime();
}

bool loom::io::fileExists(const path_t& filePath)
{
    return FileInfo::exists(filePath);
}

path_t loom::io::absolutePath(const path_t& path)
{
    return path_t(FileInfo(path).absolutePath());
}

path_t loom::io::absoluteFilePath(const path_t& path)
{
    return path_t(FileInfo(path).absoluteFilePath());
}

path_t loom::io::absoluteDirectoryOf(const path_t& path)
{
    return directoryPart(absoluteFilePath(path));
}

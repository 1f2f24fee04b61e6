#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QFile>
#include <QString>

#include "framework/global/io/ifilesystem.h"

namespace loom::io {
// IFileSystem over Qt's file classes. Holds no state but the open write streams, which its mutex guards.
class FileSystem : public IFileSystem
{
public:
    FileSystem() = default;
    ~FileSystem() override;

    Ret exists(const path_t& path) const override;
    Ret remove(const path_t& path, bool onlyIfEmpty = false) override;
    Ret clear(const path_t& path) override;
    Ret copy(const path_t& src, const path_t& dst, bool replace = false) override;
    Ret move(const path_t& src, const path_t& dst, bool replace = false) override;
    Ret makePath(const path_t& path) const override;
    Ret makeLink(const path_t& targetPath, const path_t& linkPath) const override;

    EntryType entryType(const path_t& path) const override;
    RetVal<uint64_t> fileSize(const path_t& path) const override;
    RetVal<paths_t> scanFiles(
        const path_t& rootDir, const std::vector<std::string>& nameFilters, ScanMode mode) const override;

    bool grantAllPermissions(const path_t& path) override;

    RetVal<ByteArray> readFile(const path_t& filePath) const override;
    Ret readFile(const path_t& filePath, ByteArray& data) const override;
    Ret writeFile(const path_t& filePath, const ByteArray& data) override;

    RetVal<StreamId> openStream(const path_t& filePath, bool append) override;
    Ret writeToStream(StreamId id, const ByteArray& data, uint64_t offset = STREAM_CURRENT_POS) override;
    Ret closeStream(StreamId id) override;

    path_t tempPath() const override;
    path_t canonicalFilePath(const path_t& filePath) const override;
    path_t absolutePath(const path_t& filePath) const override;
    path_t absoluteFilePath(const path_t& filePath) const override;
    DateTime birthTime(const path_t& filePath) const override;
    DateTime lastModified(const path_t& filePath) const override;
    Ret checkWritable(const path_t& filePath) override;

private:
    Ret removeDir(const path_t& path, bool onlyIfEmpty);
    Ret removeFile(const path_t& path);
    Ret copyRecursively(const path_t& src, const path_t& dst);

    // Puts the staged entry in the place of dst; on failure dst is as it was and staged still exists.
    Ret replaceWithStaged(const QString& staged, const QString& dst, int failCode);

    std::mutex m_mutex;
    std::map<StreamId, std::unique_ptr<QFile>> m_streams;
    StreamId m_nextStreamId = 0;
};
} // namespace loom::io

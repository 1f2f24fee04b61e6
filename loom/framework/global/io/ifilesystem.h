#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/ioretcodes.h"
#include "framework/global/io/path.h"
#include "framework/global/types/bytearray.h"
#include "framework/global/types/datetime.h"
#include "framework/global/types/ret.h"

namespace loom::io {
enum class EntryType {
    // Missing, or a device, socket or pipe.
    None = 0,
    // A regular file or a link to one.
    File = 1,
    // A folder or a link to one.
    Dir = 2,
};

enum class ScanMode {
    FilesInCurrentDir = 0,
    FoldersInCurrentDir = 1,
    FilesAndFoldersInCurrentDir = 2,
    FilesInCurrentDirAndSubdirs = 3,
};

// The handle of a write stream opened by the file system service.
using StreamId = int32_t;
constexpr StreamId INVALID_STREAM_ID = -1;

// Asks the stream to write where its last write ended.
constexpr uint64_t STREAM_CURRENT_POS = UINT64_MAX;

// The gateway to files and folders. Failures carry the codes 401 to 410; a missing path is never an
// error for remove and clear; nothing throws. Callable from any thread.
class IFileSystem : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IFileSystem)

public:
    virtual ~IFileSystem() = default;

    virtual Ret exists(const path_t& path) const = 0;
    virtual Ret remove(const path_t& path, bool onlyIfEmpty = false) = 0;
    virtual Ret clear(const path_t& path) = 0;
    virtual Ret copy(const path_t& src, const path_t& dst, bool replace = false) = 0;
    virtual Ret move(const path_t& src, const path_t& dst, bool replace = false) = 0;
    virtual Ret makePath(const path_t& path) const = 0;
    virtual Ret makeLink(const path_t& targetPath, const path_t& linkPath) const = 0;

    virtual EntryType entryType(const path_t& path) const = 0;
    virtual RetVal<uint64_t> fileSize(const path_t& path) const = 0;
    virtual RetVal<paths_t> scanFiles(
        const path_t& rootDir, const std::vector<std::string>& nameFilters, ScanMode mode) const = 0;

    virtual bool grantAllPermissions(const path_t& path) = 0;

    virtual RetVal<ByteArray> readFile(const path_t& filePath) const = 0;
    virtual Ret readFile(const path_t& filePath, ByteArray& data) const = 0;
    // Replaces the file's content so that it is either wholly the old or wholly the new one.
    virtual Ret writeFile(const path_t& filePath, const ByteArray& data) = 0;

    virtual RetVal<StreamId> openStream(const path_t& filePath, bool append) = 0;
    virtual Ret writeToStream(StreamId id, const ByteArray& data, uint64_t offset = STREAM_CURRENT_POS) = 0;
    virtual Ret closeStream(StreamId id) = 0;

    virtual path_t tempPath() const = 0;
    virtual path_t canonicalFilePath(const path_t& filePath) const = 0;
    virtual path_t absolutePath(const path_t& filePath) const = 0;
    virtual path_t absoluteFilePath(const path_t& filePath) const = 0;
    virtual DateTime birthTime(const path_t& filePath) const = 0;
    virtual DateTime lastModified(const path_t& filePath) const = 0;
    virtual Ret checkWritable(const path_t& filePath) = 0;
};
} // namespace loom::io

#include "framework/global/filesystemshortcuts.h"

namespace loom {
io::path_t absolutePathThroughFileSystem(const io::path_t& path)
{
    return globalFileSystem()->absolutePath(path);
}

Ret makePathThroughFileSystem(const io::path_t& path)
{
    return globalFileSystem()->makePath(path);
}

Ret removeThroughFileSystem(const io::path_t& path)
{
    return globalFileSystem()->remove(path, false);
}

bool existsThroughFileSystem(const io::path_t& path)
{
    return globalFileSystem()->exists(path).success();
}

RetVal<io::paths_t> scanFilesThroughFileSystem(
    const io::path_t& rootDir, const std::vector<std::string>& nameFilters, io::ScanMode mode)
{
    return globalFileSystem()->scanFiles(rootDir, nameFilters, mode);
}
} // namespace loom

#pragma once

#include <string>
#include <vector>

#include "brio/modularity/inject.h"

#include "framework/global/io/ifilesystem.h"
#include "framework/global/types/ret.h"

// One-call access to the file system service for code that is not an injectable class. All of them
// share one holder, so the service is looked up once per process and again after a container reset.
// The service must be registered before the first call.
namespace loom {
inline brio::modularity::GlobalInject<io::IFileSystem> globalFileSystem;

io::path_t absolutePathThroughFileSystem(const io::path_t& path);
Ret makePathThroughFileSystem(const io::path_t& path);
Ret removeThroughFileSystem(const io::path_t& path);
bool existsThroughFileSystem(const io::path_t& path);
RetVal<io::paths_t> scanFilesThroughFileSystem(
    const io::path_t& rootDir, const std::vector<std::string>& nameFilters, io::ScanMode mode);
} // namespace loom

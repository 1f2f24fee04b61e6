#pragma once

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

namespace loom {
// Unpacks a zip archive into a folder through the file system service. Nothing is written outside the
// target folder: entries that would lead out of it ("..", links, links already in the folder) are
// skipped. An archive that cannot be read, is not a zip archive or is damaged is a failure; files
// written before a failure stay.
class ZipExtractor
{
public:
    Ret extract(const io::path_t& archivePath, const io::path_t& targetFolder) const;
};
} // namespace loom

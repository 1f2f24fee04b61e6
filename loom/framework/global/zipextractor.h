#pragma once

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

namespace loom {
// Unpacks a zip archive into a folder through the file system service. Nothing is written outside the
// target folder: each name is resolved against it ("a/../b" lands at "b"), and entries that resolve
// above it, link entries and entries that would be written through a link already in the folder are
// skipped. An archive that cannot be read, is not a zip archive or is damaged is a failure; files
// written before a failure stay.
class ZipExtractor
{
public:
    Ret extract(const io::path_t& archivePath, const io::path_t& targetFolder) const;
};
} // namespace loom

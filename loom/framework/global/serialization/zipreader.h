#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/io/path.h"
#include "framework/global/types/bytearray.h"

namespace loom {
namespace io {
class IODevice;
}

// Reads a ZIP archive from a file or a device. The first query reads the index; failed() then tells
// whether opening or reading went wrong, the data is not a zip archive, its index is incomplete or some
// entry's data is damaged. Entry paths are the stored names without leading "/", "./", "../" and
// trailing "/"; inner ".." parts stay, so a caller writing entries to disk must resolve them against its
// target folder (ZipExtractor does).
class ZipReader
{
public:
    struct EntryInfo
    {
        io::path_t path;
        bool isDirectory = false;
        bool isFile = false;
        bool isSymlink = false;
        uint64_t size = 0;
    };

    explicit ZipReader(const io::path_t& filePath);
    // The device is the caller's; it is opened read-only on the first query when it is not open.
    explicit ZipReader(io::IODevice* device);
    ~ZipReader();

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::vector<EntryInfo> entries() const;
    bool hasEntry(const std::string& name) const;
    // Empty when the entry is missing, refused or damaged.
    ByteArray entryBytes(const std::string& name) const;

    bool failed() const;
    bool exists() const;
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace loom

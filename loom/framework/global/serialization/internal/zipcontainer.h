#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/bytearray.h"

namespace loom {
namespace io {
class IODevice;
}

// ZIP archives over a device: entries stored or raw-deflated, one disk, no encryption, no Zip64, 32-bit
// sizes and offsets. Each entry is handled whole in memory. The index is read on the first query; entries
// are written as they are added, and close() writes the central directory.
//
// Reading is defensive: every offset and size is checked against the archive before it is used; data that
// is not a zip archive, or an index that cannot be read whole, sets ReadError; an entry whose data is
// damaged (bad deflate stream, wrong CRC-32, impossible size) gives no bytes and sets ReadError. Names are
// normalised only at their ends ("./a/b/" is "a/b"); inner ".." parts stay, so whoever writes entries to
// disk resolves each name against its target folder itself.
class ZipContainer
{
public:
    enum Status {
        NoError = 0,
        OpenError,
        // Also: not a zip archive, an incomplete index, or an entry's data damaged when read.
        ReadError,
        WriteError,
    };

    enum CompressionPolicy {
        Always = 0,
        Never,
        // Entries of fewer than 64 bytes are stored, larger ones deflated.
        Auto,
    };

    struct FileInfo
    {
        std::string path;
        bool isDirectory = false;
        bool isFile = false;
        bool isSymlink = false;
        uint32_t crc = 0;
        uint64_t size = 0;
        std::tm modifiedTime {};
    };

    explicit ZipContainer(io::IODevice* device);
    ~ZipContainer();

    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    int entryCount();
    bool hasEntry(const std::string& name);
    // One per entry, in archive order. An entry whose host system is not supported has an empty info.
    std::vector<FileInfo> entryInfos();
    ByteArray fileData(const std::string& name);

    void putFile(const std::string& name, const ByteArray& data);
    void putDirectory(const std::string& path);

    // Writes the central directory when the device is open for writing; closes the device in every case.
    void close();

    Status status() const;
    void setCompressionPolicy(CompressionPolicy policy);
    CompressionPolicy compressionPolicy() const;

    // How far an entry may inflate: below 2 GiB, no more than deflate can make of the compressed bytes, and
    // past 64 MiB at most 256 times the compressed size.
    static uint64_t maxInflatedSize(uint64_t compressedSize);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace loom

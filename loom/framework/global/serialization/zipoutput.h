#pragma once

#include <memory>
#include <string>

#include "framework/global/types/bytearray.h"

namespace loom {
namespace io {
class IODevice;
}

// Writes a ZIP archive to the caller's device: a Buffer opened WriteOnly, or a closed device that the first
// entry opens. Check failed() before close(); close() writes the central directory and closes the device.
class ZipOutput
{
public:
    explicit ZipOutput(io::IODevice* device);
    ~ZipOutput();

    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;

    void putEntry(const std::string& name, const ByteArray& data);
    bool failed() const;
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace loom

#pragma once

#include <memory>

#include "framework/global/io/ifilesystem.h"
#include "framework/global/io/iodevice.h"
#include "framework/global/io/path.h"

namespace loom::io {
// Writes a file block by block through the service's write streams, keeping no content in memory.
// Only WriteOnly and Append are accepted.
class FileStream : public IODevice
{
public:
    explicit FileStream(const path_t& filePath);
    ~FileStream() override;

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    const path_t& filePath() const { return m_filePath; }

protected:
    bool doOpen(OpenMode mode) override;
    // A failure to close the stream is kept as the device's error.
    void doClose() override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t newSize) override;
    size_t writeData(const uint8_t* data, size_t len) override;

private:
    static std::shared_ptr<IFileSystem> fileSystem();
    void closeStream();

    path_t m_filePath;
    uint64_t m_size = 0;
    StreamId m_streamId = INVALID_STREAM_ID;
    uint64_t m_streamPos = 0;
};
} // namespace loom::io

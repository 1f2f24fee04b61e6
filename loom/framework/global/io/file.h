#pragma once

#include <memory>

#include "framework/global/io/iodevice.h"
#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

namespace loom::io {
class IFileSystem;

// A file held whole in memory: opening loads it, every write stores the whole content back through the
// file system service. Also the home of the short file functions most code uses.
class File : public IODevice
{
public:
    explicit File(const path_t& filePath);
    ~File() override;

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const path_t& filePath() const { return m_filePath; }

    bool exists() const;
    bool remove();

    static bool pathExists(const path_t& filePath);
    static bool removePath(const path_t& path);
    static bool copyPath(const path_t& src, const path_t& dst, bool replace = false);
    // Any failure comes back as 406 with the read error text.
    static Ret loadBytes(const path_t& filePath, ByteArray& data);
    static Ret storeBytes(const path_t& filePath, const ByteArray& data);
    static bool grantAllPermissions(const path_t& filePath);

protected:
    bool doOpen(OpenMode mode) override;
    void doClose() override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t newSize) override;
    size_t writeData(const uint8_t* data, size_t len) override;

private:
    static std::shared_ptr<IFileSystem> fileSystem();

    path_t m_filePath;
    ByteArray m_data;
};

// Removes a file or a folder with its content; true also when nothing was there.
bool remove(const path_t& path);
} // namespace loom::io

#include "file.h"

#include <cstring>
#include <mutex>

#include "brio/logger/log.h"
#include "brio/modularity/inject.h"

#include "framework/global/io/ifilesystem.h"

using namespace loom;
using namespace loom::io;

std::shared_ptr<IFileSystem> File::fileSystem()
{
    // Shared by every File and the static functions, which may run on any thread.
    static brio::modularity::GlobalInject<IFileSystem> inject;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::shared_ptr<IFileSystem>& fs = inject.get();
    ASSERT_X(fs);
    return fs;
}

namespace {
const Ret NO_FILE_SYSTEM = makeIoRet(IoErrorCode::Error);
}

File::File(const path_t& filePath)
    : m_filePath(filePath)
{ }

File::~File()
{
    close();
}

bool File::doOpen(OpenMode mode)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    if (!fs) {
        setError(NO_FILE_SYSTEM.code(), NO_FILE_SYSTEM.text());
        return false;
    }

    if (mode == WriteOnly) {
        const Ret ret = fs->checkWritable(m_filePath);
        if (!ret.success()) {
            setError(ret.code(), ret.text());
            return false;
        }
        return true;
    }

    if (!fs->exists(m_filePath).success()) {
        if (mode == ReadOnly) {
            setError(static_cast<int>(IoErrorCode::ReadFailed), "Opening non-existent file called on a read-only mode");
            return false;
        }
        return true;
    }

    m_data = ByteArray();
    const Ret ret = fs->readFile(m_filePath, m_data);
    if (!ret.success()) {
        setError(ret.code(), ret.text());
        return false;
    }
    return true;
}

void File::doClose()
{ }

size_t File::dataSize() const
{
    return m_data.size();
}

const uint8_t* File::rawData() const
{
    return m_data.constData();
}

bool File::resizeData(size_t newSize)
{
    m_data.resize(newSize);
    return true;
}

size_t File::writeData(const uint8_t* data, size_t len)
{
    if (len > 0) {
        std::memcpy(m_data.data() + m_pos, data, len);
    }

    const std::shared_ptr<IFileSystem> fs = fileSystem();
    const Ret ret = fs ? fs->writeFile(m_filePath, m_data) : NO_FILE_SYSTEM;
    if (!ret.success()) {
        setError(ret.code(), ret.text());
        return 0;
    }
    return len;
}

bool File::exists() const
{
    return pathExists(m_filePath);
}

bool File::remove()
{
    return removePath(m_filePath);
}

bool File::pathExists(const path_t& filePath)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs && fs->exists(filePath).success();
}

bool File::removePath(const path_t& path)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs && fs->remove(path, false).success();
}

bool File::copyPath(const path_t& src, const path_t& dst, bool replace)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs && fs->copy(src, dst, replace).success();
}

Ret File::loadBytes(const path_t& filePath, ByteArray& data)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    const Ret ret = fs ? fs->readFile(filePath, data) : NO_FILE_SYSTEM;
    return ret.success() ? ret : makeIoRet(IoErrorCode::ReadFailed);
}

Ret File::storeBytes(const path_t& filePath, const ByteArray& data)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs ? fs->writeFile(filePath, data) : NO_FILE_SYSTEM;
}

bool File::grantAllPermissions(const path_t& filePath)
{
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    return fs && fs->grantAllPermissions(filePath);
}

bool loom::io::remove(const path_t& path)
{
    return File::removePath(path);
}

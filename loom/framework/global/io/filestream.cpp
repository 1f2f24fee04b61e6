#include "filestream.h"

#include <mutex>

#include "brio/logger/log.h"
#include "brio/modularity/inject.h"

using namespace loom;
using namespace loom::io;

std::shared_ptr<IFileSystem> FileStream::fileSystem()
{
    static brio::modularity::GlobalInject<IFileSystem> inject;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::shared_ptr<IFileSystem>& fs = inject.get();
    ASSERT_X(fs);
    return fs;
}

FileStream::FileStream(const path_t& filePath)
    : m_filePath(filePath)
{ }

FileStream::~FileStream()
{
    closeStream();
}

bool FileStream::doOpen(OpenMode mode)
{
    closeStream();

    const std::shared_ptr<IFileSystem> fs = fileSystem();
    if (!fs) {
        const Ret ret = makeIoRet(IoErrorCode::Error);
        setError(ret.code(), ret.text());
        return false;
    }

    bool append = false;
    if (mode == WriteOnly) {
        m_size = 0;
    } else if (mode == Append) {
        const RetVal<uint64_t> size = fs->fileSize(m_filePath);
        m_size = size.ret.success() ? size.val : 0;
        append = true;
    } else {
        setError(static_cast<int>(IoErrorCode::WriteFailed), "FileStream supports only WriteOnly and Append modes");
        return false;
    }

    const RetVal<StreamId> stream = fs->openStream(m_filePath, append);
    if (!stream.ret.success()) {
        setError(stream.ret.code(), stream.ret.text());
        return false;
    }
    m_streamId = stream.val;
    m_streamPos = m_size;
    return true;
}

void FileStream::doClose()
{
    closeStream();
}

void FileStream::closeStream()
{
    if (m_streamId == INVALID_STREAM_ID) {
        return;
    }
    const StreamId id = m_streamId;
    m_streamId = INVALID_STREAM_ID;

    const std::shared_ptr<IFileSystem> fs = fileSystem();
    if (!fs) {
        return;
    }
    const Ret ret = fs->closeStream(id);
    if (!ret.success()) {
        setError(ret.code(), ret.text());
    }
}

size_t FileStream::dataSize() const
{
    return static_cast<size_t>(m_size);
}

const uint8_t* FileStream::rawData() const
{
    return nullptr;
}

bool FileStream::resizeData(size_t newSize)
{
    m_size = newSize;
    return true;
}

size_t FileStream::writeData(const uint8_t* data, size_t len)
{
    IF_ASSERT_FAILED(m_streamId != INVALID_STREAM_ID)
    {
        return 0;
    }
    const std::shared_ptr<IFileSystem> fs = fileSystem();
    if (!fs) {
        return 0;
    }

    const uint64_t offset = m_pos == m_streamPos ? STREAM_CURRENT_POS : m_pos;
    const Ret ret = fs->writeToStream(m_streamId, ByteArray::fromRawData(data, len), offset);
    if (!ret.success()) {
        setError(ret.code(), ret.text());
        return 0;
    }
    m_streamPos = m_pos + len;
    return len;
}

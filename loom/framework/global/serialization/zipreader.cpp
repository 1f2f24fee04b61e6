#include "zipreader.h"

#include "framework/global/io/file.h"
#include "framework/global/serialization/internal/zipcontainer.h"

using namespace loom;

struct ZipReader::Impl
{
    io::path_t filePath;
    std::unique_ptr<io::File> file;
    std::unique_ptr<ZipContainer> container;
};

ZipReader::ZipReader(const io::path_t& filePath)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->filePath = filePath;
    m_impl->file = std::make_unique<io::File>(filePath);
    // A failed open shows on the first query, which tries again and reports OpenError.
    m_impl->file->open(io::IODevice::ReadOnly);
    m_impl->container = std::make_unique<ZipContainer>(m_impl->file.get());
}

ZipReader::ZipReader(io::IODevice* device)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->container = std::make_unique<ZipContainer>(device);
}

ZipReader::~ZipReader()
{
    close();
    // The container closes its device again on destruction, so it goes before the file it reads.
    m_impl->container.reset();
    m_impl->file.reset();
}

std::vector<ZipReader::EntryInfo> ZipReader::entries() const
{
    std::vector<EntryInfo> result;
    for (const ZipContainer::FileInfo& info : m_impl->container->entryInfos()) {
        result.push_back(EntryInfo { info.path, info.isDirectory, info.isFile, info.isSymlink, info.size });
    }
    return result;
}

bool ZipReader::hasEntry(const std::string& name) const
{
    return m_impl->container->hasEntry(name);
}

ByteArray ZipReader::entryBytes(const std::string& name) const
{
    return m_impl->container->fileData(name);
}

bool ZipReader::failed() const
{
    return m_impl->container->status() != ZipContainer::NoError;
}

bool ZipReader::exists() const
{
    if (m_impl->filePath.empty()) {
        return true;
    }
    return io::File::pathExists(m_impl->filePath);
}

void ZipReader::close()
{
    m_impl->container->close();
}

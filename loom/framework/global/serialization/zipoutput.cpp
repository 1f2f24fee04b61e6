#include "zipoutput.h"

#include "framework/global/io/iodevice.h"
#include "framework/global/serialization/internal/zipcontainer.h"

using namespace loom;

struct ZipOutput::Impl
{
    io::IODevice* device = nullptr;
    std::unique_ptr<ZipContainer> container;
    bool closed = false;
};

ZipOutput::ZipOutput(io::IODevice* device)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->device = device;
    m_impl->container = std::make_unique<ZipContainer>(device);
}

ZipOutput::~ZipOutput()
{
    close();
}

void ZipOutput::putEntry(const std::string& name, const ByteArray& data)
{
    m_impl->container->putFile(name, data);
}

bool ZipOutput::failed() const
{
    return m_impl->container->status() != ZipContainer::NoError;
}

void ZipOutput::close()
{
    if (m_impl->closed) {
        return;
    }
    m_impl->container->close();
    m_impl->device->close();
    m_impl->closed = true;
}

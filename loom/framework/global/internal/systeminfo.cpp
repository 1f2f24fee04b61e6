#include "systeminfo.h"

#include <QString>
#include <QSysInfo>

using namespace loom;

namespace {
const std::string CPU_ARCHITECTURE = "cpuArchitecture";
const std::string PRODUCT_TYPE = "productType";
const std::string PRODUCT_VERSION = "productVersion";

ISystemInfo::CpuArchitecture detectCpuArchitecture()
{
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == QLatin1String("x86_64")) {
        return ISystemInfo::CpuArchitecture::x86_64;
    }
    if (arch == QLatin1String("arm")) {
        return ISystemInfo::CpuArchitecture::Arm;
    }
    if (arch == QLatin1String("arm64")) {
        return ISystemInfo::CpuArchitecture::Arm64;
    }
    return ISystemInfo::CpuArchitecture::Unknown;
}

constexpr ISystemInfo::ProductType buildProductType()
{
#if defined(Q_OS_WIN)
    return ISystemInfo::ProductType::Windows;
#elif defined(Q_OS_MACOS)
    return ISystemInfo::ProductType::MacOS;
#elif defined(Q_OS_LINUX)
    return ISystemInfo::ProductType::Linux;
#else
    return ISystemInfo::ProductType::Unknown;
#endif
}
} // namespace

void SystemInfo::init()
{
    // The system does not change under a running process.
    static const int cpuArchitecture = static_cast<int>(detectCpuArchitecture());
    static const std::string productVersion = Version(QSysInfo::productVersion().toStdString()).stdText();

    m_values[CPU_ARCHITECTURE] = Val(cpuArchitecture);
    m_values[PRODUCT_TYPE] = Val(static_cast<int>(buildProductType()));
    m_values[PRODUCT_VERSION] = Val(productVersion);
}

Val SystemInfo::value(const std::string& name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? Val() : it->second;
}

ISystemInfo::CpuArchitecture SystemInfo::cpuArchitecture() const
{
    return static_cast<CpuArchitecture>(value(CPU_ARCHITECTURE).toInt());
}

ISystemInfo::ProductType SystemInfo::productType() const
{
    return static_cast<ProductType>(value(PRODUCT_TYPE).toInt());
}

Version SystemInfo::productVersion() const
{
    return Version(value(PRODUCT_VERSION).toString());
}

#pragma once

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/version.h"

namespace loom {
class ISystemInfo : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ISystemInfo)

public:
    enum class CpuArchitecture {
        Unknown = 0,
        Arm = 1,
        Arm64 = 2,
        x86_64 = 3,
    };

    enum class ProductType {
        Unknown = 0,
        Windows = 1,
        MacOS = 2,
        Linux = 3,
    };

    virtual ~ISystemInfo() = default;

    // Known once the global module has initialised.
    virtual CpuArchitecture cpuArchitecture() const = 0;
    virtual ProductType productType() const = 0;
    virtual Version productVersion() const = 0;
};
} // namespace loom

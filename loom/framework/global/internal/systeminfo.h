#pragma once

#include <string>
#include <unordered_map>

#include "framework/global/isysteminfo.h"
#include "framework/global/types/val.h"

namespace loom {
class SystemInfo : public ISystemInfo
{
public:
    void init();

    CpuArchitecture cpuArchitecture() const override;
    ProductType productType() const override;
    Version productVersion() const override;

private:
    Val value(const std::string& name) const;

    std::unordered_map<std::string, Val> m_values;
};
} // namespace loom

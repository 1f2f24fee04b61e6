#pragma once

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/bytearray.h"

namespace loom {
class ICryptographicHash : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ICryptographicHash)

public:
    virtual ~ICryptographicHash() = default;

    // The raw 16-byte MD4 digest: a fingerprint for telling data apart, not a protection.
    virtual ByteArray hash(const ByteArray& data) const = 0;
};
} // namespace loom

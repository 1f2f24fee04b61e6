#pragma once

#include "framework/global/icryptographichash.h"

namespace loom {
class CryptographicHash : public ICryptographicHash
{
public:
    ByteArray hash(const ByteArray& data) const override;
};
} // namespace loom

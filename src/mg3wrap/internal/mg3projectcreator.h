#pragma once

#include "mg3wrap/img3projectcreator.h"

namespace mg::mg3 {
class Mg3ProjectCreator : public IMg3ProjectCreator
{
public:
    IMg3ProjectPtr create(const brio::modularity::ContextPtr& ctx) const override;
    loom::Ret removeUnsavedData(const loom::io::path_t& path) const override;
};

class Mg3ProjectReader : public IMg3ProjectReader
{
public:
    std::optional<std::vector<uint8_t>> readThumbnail(const loom::io::path_t& path) const override;
};
} // namespace mg::mg3

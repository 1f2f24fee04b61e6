#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "brio/modularity/context.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"
#include "mg3wrap/img3project.h"

namespace mg::mg3 {
// Makes the engine project handles of windows. Main thread.
class IMg3ProjectCreator : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IMg3ProjectCreator)

public:
    virtual ~IMg3ProjectCreator() = default;

    virtual IMg3ProjectPtr create(const brio::modularity::ContextPtr& ctx) const = 0;
    // Drops the autosaved changes kept in a project file that is not open; a file that never held
    // a saved document goes altogether.
    virtual loom::Ret removeUnsavedData(const loom::io::path_t& path) const = 0;
};

// Reads project files that are not open. Main thread.
class IMg3ProjectReader : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IMg3ProjectReader)

public:
    virtual ~IMg3ProjectReader() = default;

    // The stored thumbnail bytes; empty for any failure. Never changes the file.
    virtual std::optional<std::vector<uint8_t>> readThumbnail(const loom::io::path_t& path) const = 0;
};
} // namespace mg::mg3

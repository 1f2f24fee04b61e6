#pragma once

#include <string>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"

namespace loom::diagnostics {
// Where the diagnostics module finds the paths worth showing and packing into a diagnostic archive.
// Implemented by that module; the global module fills it when it is there.
class IDiagnosticsPathsRegister : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IDiagnosticsPathsRegister)

public:
    virtual ~IDiagnosticsPathsRegister() = default;

    virtual void reg(const std::string& name, const io::path_t& path) = 0;
};
} // namespace loom::diagnostics

#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::diagnostics {
class DiagnosticsConfiguration;

// Diagnostics: the crash-report settings and the crash handler, started when the module initialises.
class DiagnosticsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override;

    void registerServices() override;
    void onInit(const IApplication::RunMode& mode) override;

private:
    std::shared_ptr<DiagnosticsConfiguration> m_configuration;
};
} // namespace loom::diagnostics

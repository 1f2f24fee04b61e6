#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::mi {
class MultiProcessProvider;

// Windows and instances. The single-instance hand-off is used directly by the application entry; this
// module publishes the provider through which running instances share settings and resource locks.
class MultiWindowsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override { return "multiwindows"; }

    void registerServices() override;
    void onPreInit(const IApplication::RunMode& mode) override;

private:
    std::shared_ptr<MultiProcessProvider> m_provider;
};
} // namespace loom::mi

#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::draw {
class FontsEngine;

// Registers the image provider, the Qt font provider, the fonts engine and the fonts database as process-wide
// services, and starts the fonts engine at init.
class DrawModule : public loom::modularity::IModuleSetup
{
public:
    DrawModule();
    ~DrawModule() override;

    std::string moduleName() const override;
    void registerServices() override;
    void onInit(const IApplication::RunMode& mode) override;

private:
    std::shared_ptr<FontsEngine> m_fontsEngine;
};
} // namespace loom::draw

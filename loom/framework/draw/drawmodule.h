#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::draw {
// Drawing: painter, fonts and paint providers.
class DrawModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::draw

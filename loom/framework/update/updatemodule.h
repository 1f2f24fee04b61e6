#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::update {
// The update checker.
class UpdateModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::update

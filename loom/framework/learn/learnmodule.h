#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::learn {
// Learning pages.
class LearnModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::learn

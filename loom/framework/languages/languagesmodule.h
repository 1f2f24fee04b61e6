#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::languages {
// Language packs.
class LanguagesModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::languages

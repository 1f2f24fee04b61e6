#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::preferences {
// Preference pages.
class PreferencesModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::preferences

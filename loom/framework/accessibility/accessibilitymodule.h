#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::accessibility {
// Accessibility.
class AccessibilityModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::accessibility

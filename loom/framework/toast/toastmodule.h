#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::toast {
// Toast notifications.
class ToastModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::toast

#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::record {
// Recording.
class RecordModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::record

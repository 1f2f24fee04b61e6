#pragma once

#include <memory>

#include "brio/modularity/imoduleinterface.h"

#include "trackedit/itrackeditproject.h"

namespace mg::mg3 {
class IMg3Project;
}

namespace mg::trackedit {
// Makes the editing model's view of an engine project. Main thread.
class ITrackeditProjectCreator : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(mg::trackedit::ITrackeditProjectCreator)

public:
    virtual ~ITrackeditProjectCreator() = default;

    virtual ITrackeditProjectPtr create(const std::shared_ptr<mg3::IMg3Project>& project) const = 0;
};
} // namespace mg::trackedit

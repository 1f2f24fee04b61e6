#pragma once

#include <memory>

namespace mg::trackedit {
// The editing model's view of one project.
class ITrackeditProject
{
public:
    virtual ~ITrackeditProject() = default;
};

using ITrackeditProjectPtr = std::shared_ptr<ITrackeditProject>;
} // namespace mg::trackedit

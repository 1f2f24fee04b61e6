#pragma once

#include <memory>

namespace mg::trackedit {
// The editing model's view of one project.
class ITrackeditProject
{
public:
    virtual ~ITrackeditProject() = default;

    // Rebuilds the tracks, clips and labels from the engine project.
    virtual void reload() { }
};

using ITrackeditProjectPtr = std::shared_ptr<ITrackeditProject>;
} // namespace mg::trackedit

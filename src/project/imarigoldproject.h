#pragma once

#include <memory>

namespace mg::trackedit {
class ITrackeditProject;
}

namespace mg::project {
// A project open in a window: what the window's modules share of it.
class IMarigoldProject
{
public:
    virtual ~IMarigoldProject() = default;

    // Closes the project and its engine project; called once, when the project leaves its window.
    virtual void close() = 0;

    // Made when the project was created or loaded.
    virtual std::shared_ptr<trackedit::ITrackeditProject> trackeditProject() const = 0;
};

using IMarigoldProjectPtr = std::shared_ptr<IMarigoldProject>;
} // namespace mg::project

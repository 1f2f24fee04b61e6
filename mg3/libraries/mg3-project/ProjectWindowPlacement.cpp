#include "ProjectWindowPlacement.h"

ProjectWindowPlacementHook& ProjectWindowPlacementFactory()
{
    static ProjectWindowPlacementHook hook;
    return hook;
}

std::unique_ptr<const BasicUI::WindowPlacement> ProjectWindowPlacement(MarigoldProject* project)
{
    auto& hook = ProjectWindowPlacementFactory();
    if (project && hook)
        if (auto placement = hook(*project))
            return placement;
    return std::make_unique<BasicUI::WindowPlacement>();
}

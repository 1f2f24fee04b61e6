#pragma once

#include "BasicUI.h"

#include <functional>
#include <memory>

class MarigoldProject;

using ProjectWindowPlacementHook
    = std::function<std::unique_ptr<const BasicUI::WindowPlacement>(MarigoldProject& project)>;

//! Installed once at start-up by the engine bridge; empty until then
ProjectWindowPlacementHook& ProjectWindowPlacementFactory();

//! Where engine dialogs of the project go; a default placement without a project or a hook
std::unique_ptr<const BasicUI::WindowPlacement> ProjectWindowPlacement(MarigoldProject* project);

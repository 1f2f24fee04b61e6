#pragma once

#include <memory>

#include "framework/global/iapplication.h"

#include "app/cmdoptions.h"

namespace mg::app {
// Builds the application object of the run mode the options ask for, with its fixed module list; the
// order of the list is the order in which every module phase runs.
class AppFactory
{
public:
    std::shared_ptr<loom::IApplication> newApp(const std::shared_ptr<MarigoldCmdOptions>& options) const;

private:
    std::shared_ptr<loom::IApplication> newGuiApp(const std::shared_ptr<MarigoldCmdOptions>& options) const;
    std::shared_ptr<loom::IApplication> newPluginRegistrationApp(
        const std::shared_ptr<MarigoldCmdOptions>& options) const;
};
} // namespace mg::app

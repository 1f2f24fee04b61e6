#pragma once

#include <optional>

#include "brio/logger/logtypes.h"

#include "framework/global/iapplication.h"

namespace loom {
// The parsed command line. Applications derive their own record from it; the framework reads these two.
struct CmdOptions
{
    virtual ~CmdOptions() = default;

    IApplication::RunMode runMode = IApplication::RunMode::Gui;
    std::optional<brio::logger::Level> loggerLevel;
};
} // namespace loom

#pragma once

#include "brio/modularity/imoduleinterface.h"

namespace loom::ui {
// The metrics of the screen that a window context's main window is on. Main thread only.
class IUiContextConfiguration : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiContextConfiguration)

public:
    virtual ~IUiContextConfiguration() = default;

    virtual double devicePixelRatio() const = 0;
    virtual double physicalDpi() const = 0;
    virtual double logicalDpi() const = 0;
};
} // namespace loom::ui

#pragma once

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/ret.h"
#include "framework/global/types/uri.h"
#include "framework/global/types/val.h"

namespace loom {
// Dialogs and pages of one window, opened by URI. Main thread only.
class IInteractive : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IInteractive)

public:
    virtual ~IInteractive() = default;

    // Does not wait for the dialog.
    virtual void open(const UriQuery& uri) = 0;
    // Returns when the dialog closes, with its result.
    virtual RetVal<Val> openSync(const UriQuery& uri) = 0;
};
} // namespace loom

#pragma once

#include <QUrl>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/ret.h"
#include "framework/global/types/uri.h"

namespace loom {
// What the desktop opens for the program: web pages, mail, other applications.
class IPlatformInteractive : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IPlatformInteractive)

public:
    virtual ~IPlatformInteractive() = default;

    virtual Ret openUrl(const QUrl& url) = 0;
    // The outcome arrives later, if at all; callers do not wait for it.
    virtual void openApp(const UriQuery& uri) = 0;
};
} // namespace loom

#pragma once

#include "framework/interactive/iplatforminteractive.h"

namespace loom::interactive {
// The desktop's handlers, reached through QDesktopServices. Stateless; main thread.
class PlatformInteractive : public IPlatformInteractive
{
public:
    using IPlatformInteractive::openUrl;
    Ret openUrl(const QUrl& url) override;

    // Other applications are not available on this platform.
    Ret isAppExists(const std::string& appIdentifier) const override;
    Ret canOpenApp(const UriQuery& uri) const override;
    brio::async::Promise<Ret> openApp(const UriQuery& uri) const override;
};
} // namespace loom::interactive

#pragma once

#include "framework/interactive/iplatforminteractive.h"

namespace loom::interactive {
// The desktop's handlers, reached through QDesktopServices. Stateless; main thread.
class PlatformInteractive : public IPlatformInteractive
{
public:
    Ret openUrl(const QUrl& url) override;
    // Starting other applications is not available on this platform.
    void openApp(const UriQuery& uri) override;
};
} // namespace loom::interactive

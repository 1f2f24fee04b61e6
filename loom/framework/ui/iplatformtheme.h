#pragma once

#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

class QWindow;

namespace loom::ui {
// What the desktop says about its look: its colour scheme and whether it shows application menus
// itself. Main thread only.
class IPlatformTheme : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IPlatformTheme)

public:
    virtual ~IPlatformTheme() = default;

    virtual void startListening() = 0;
    virtual void stopListening() = 0;

    virtual bool isFollowSystemThemeAvailable() const = 0;
    virtual bool isSystemThemeDark() const = 0;
    virtual brio::async::Notification platformThemeChanged() const = 0;

    virtual bool isGlobalMenuAvailable() const = 0;

    virtual void applyAppStyle(const std::string& themeCode) = 0;
    virtual void applyWindowStyle(QWindow* window, const std::string& themeCode) = 0;
};
} // namespace loom::ui

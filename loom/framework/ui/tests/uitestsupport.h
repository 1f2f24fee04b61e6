#pragma once

#include <memory>
#include <string>

#include <QString>

#include "brio/async/channel.h"
#include "brio/modularity/ioc.h"

#include "framework/global/tests/apptestutils.h"
#include "framework/ui/iplatformtheme.h"

namespace uitest {
// The desktop's side of the theme as the tests set it: no session bus is needed to follow a colour scheme.
class DesktopTheme : public loom::ui::IPlatformTheme
{
public:
    void startListening() override { listening = true; }
    void stopListening() override { listening = false; }
    bool isFollowSystemThemeAvailable() const override { return true; }
    bool isSystemThemeDark() const override { return dark; }
    brio::async::Notification platformThemeChanged() const override { return changed; }
    bool isGlobalMenuAvailable() const override { return false; }
    void applyAppStyle(const std::string& code) override { appliedCode = code; }
    void applyWindowStyle(QWindow*, const std::string&) override { }

    void switchTo(bool isDark)
    {
        dark = isDark;
        changed.send();
    }

    bool listening = false;
    bool dark = false;
    std::string appliedCode;
    brio::async::Notification changed;
};

// The offscreen application with a private home, and the desktop theme, registered once per process.
std::shared_ptr<DesktopTheme> desktopTheme();
void ensureUiApp();
} // namespace uitest

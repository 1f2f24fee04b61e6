#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QStringList>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/val.h"
#include "framework/ui/uitypes.h"

class QWindow;

namespace loom::ui {
// The process-wide preferences of the user interface: themes, fonts and a few fixed values. Setters
// return after their change notifications have run. Main thread only.
class IUiConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IUiConfiguration)

public:
    virtual ~IUiConfiguration() = default;

    virtual ThemeList themes() const = 0;
    virtual QStringList accentColors() const = 0;
    virtual QStringList textFontFamilies() const = 0;
    virtual QStringList nonTextFonts() const = 0;
    virtual void setNonTextFonts(const QStringList& fonts) = 0;

    virtual bool isDarkMode() const = 0;
    virtual void setIsDarkMode(bool dark) = 0;
    virtual bool isHighContrast() const = 0;
    virtual void setIsHighContrast(bool highContrast) = 0;

    virtual const ThemeInfo& currentTheme() const = 0;
    virtual brio::async::Notification currentThemeChanged() const = 0;
    virtual void setCurrentTheme(const std::string& themeCode) = 0;
    virtual void setCurrentThemeStyleValue(ThemeStyleKey key, const Val& value) = 0;
    virtual void resetThemes() = 0;

    virtual bool isFollowSystemThemeAvailable() const = 0;
    virtual NotifiedValue<bool> isFollowSystemTheme() const = 0;
    virtual void setFollowSystemTheme(bool follow) = 0;

    virtual std::string fontFamily() const = 0;
    virtual void setFontFamily(const std::string& family) = 0;
    virtual int fontSize(FontSizeType type = FontSizeType::Body) const = 0;
    virtual void setFontSize(int size) = 0;
    virtual brio::async::Notification fontChanged() const = 0;

    virtual std::string iconsFontFamily() const = 0;
    virtual int iconsFontSize(IconSizeType type) const = 0;
    virtual brio::async::Notification iconsFontChanged() const = 0;

    virtual std::string appIconPath() const = 0;

    virtual std::string musicalFontFamily() const = 0;
    virtual int musicalFontSize() const = 0;
    virtual brio::async::Notification musicalFontChanged() const = 0;

    virtual std::string musicalTextFontFamily() const = 0;
    virtual int musicalTextFontSize() const = 0;
    virtual brio::async::Notification musicalTextFontChanged() const = 0;

    virtual std::string defaultFontFamily() const = 0;
    virtual int defaultFontSize() const = 0;

    virtual void resetFonts() = 0;

    virtual void setCustomPhysicalDpi(std::optional<double> dpi) = 0;
    virtual std::optional<double> customPhysicalDpi() const = 0;

    virtual bool isGlobalMenuAvailable() const = 0;
    virtual bool isSystemDragSupported() const = 0;

    virtual void applyPlatformStyle(QWindow* window) = 0;

    virtual int flickableMaxVelocity() const = 0;
    virtual int tooltipDelay() const = 0;

    virtual std::vector<QColor> colorDialogCustomColors() const = 0;
    virtual void setColorDialogCustomColors(const std::vector<QColor>& colors) = 0;
};
} // namespace loom::ui

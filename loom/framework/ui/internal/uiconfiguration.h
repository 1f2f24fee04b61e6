#pragma once

#include <optional>

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/global/configreader.h"
#include "framework/ui/iplatformtheme.h"
#include "framework/ui/iuiconfiguration.h"

namespace loom::ui {
// The settings live in the process-wide settings store under module "ui"; changes made through the
// store by anyone (another instance too) reach this object's reactions. Main thread only.
class UiConfiguration : public IUiConfiguration, public brio::async::Asyncable
{
public:
    UiConfiguration();

    void init();
    void deinit();

    ThemeList themes() const override;
    QStringList accentColors() const override;
    QStringList textFontFamilies() const override;
    QStringList nonTextFonts() const override;
    void setNonTextFonts(const QStringList& fonts) override;

    bool isDarkMode() const override;
    void setIsDarkMode(bool dark) override;
    bool isHighContrast() const override;
    void setIsHighContrast(bool highContrast) override;

    const ThemeInfo& currentTheme() const override;
    brio::async::Notification currentThemeChanged() const override;
    void setCurrentTheme(const std::string& themeCode) override;
    void setCurrentThemeStyleValue(ThemeStyleKey key, const Val& value) override;
    void resetThemes() override;

    bool isFollowSystemThemeAvailable() const override;
    NotifiedValue<bool> isFollowSystemTheme() const override;
    void setFollowSystemTheme(bool follow) override;

    std::string fontFamily() const override;
    void setFontFamily(const std::string& family) override;
    int fontSize(FontSizeType type = FontSizeType::Body) const override;
    void setFontSize(int size) override;
    brio::async::Notification fontChanged() const override;

    std::string iconsFontFamily() const override;
    int iconsFontSize(IconSizeType type) const override;
    brio::async::Notification iconsFontChanged() const override;

    std::string appIconPath() const override;

    std::string musicalFontFamily() const override;
    int musicalFontSize() const override;
    brio::async::Notification musicalFontChanged() const override;

    std::string musicalTextFontFamily() const override;
    int musicalTextFontSize() const override;
    brio::async::Notification musicalTextFontChanged() const override;

    std::string defaultFontFamily() const override;
    int defaultFontSize() const override;

    void resetFonts() override;

    void setCustomPhysicalDpi(std::optional<double> dpi) override;
    std::optional<double> customPhysicalDpi() const override;

    bool isGlobalMenuAvailable() const override;
    bool isSystemDragSupported() const override;
    void applyPlatformStyle(QWindow* window) override;

    int flickableMaxVelocity() const override;
    int tooltipDelay() const override;

    std::vector<QColor> colorDialogCustomColors() const override;
    void setColorDialogCustomColors(const std::vector<QColor>& colors) override;

    // "#RRGGBBAA" is read with its alpha last; text without a leading "#" is no colour.
    static QColor parseThemeColor(const QString& text);
    static ThemeInfo readTheme(const std::string& code);

private:
    ThemeList readThemes() const;
    void writeThemes(const ThemeList& themes);
    void initThemes();
    void updateThemes();
    void updateCurrentTheme();
    void announceCurrentTheme();

    std::string currentThemeCode() const;
    void setCurrentThemeCode(const std::string& code);
    void setThemeByDarkness(bool dark);
    void updateSystemThemeListening();
    void synchroniseWithSystemTheme();

    void correctUserFontIfNeeded();
    int intSetting(const char* key) const;

    brio::modularity::GlobalInject<IPlatformTheme> m_platformTheme;

    brio::async::Notification m_currentThemeChanged;
    brio::async::Notification m_fontChanged;
    brio::async::Notification m_musicalFontChanged;
    brio::async::Notification m_musicalTextFontChanged;
    brio::async::Notification m_iconsFontChanged;
    NotifiedValue<bool> m_followSystemTheme;

    ThemeList m_loadedThemes;
    size_t m_currentThemeIndex = 0;
    std::optional<double> m_physicalDpiOverride;
    QStringList m_nonTextFontList;
    Config m_uiConfig;
};
} // namespace loom::ui

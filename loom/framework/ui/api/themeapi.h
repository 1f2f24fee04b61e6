#pragma once

#include <QColor>
#include <QFont>
#include <QVariantMap>

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/ui/iuiconfiguration.h"

namespace loom::api {
// "LoomApi.Theme" and `ui.theme` of QML: the current theme's colours, sizes and fonts, one shared
// instance. Follows the UI configuration from `init` on. Main thread only.
class ThemeApi : public ApiObject, public brio::async::Asyncable
{
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "QmlTheme")
    Q_CLASSINFO("QML.Creatable", "false")
    Q_CLASSINFO("QML.UncreatableReason", "Must be created in C++ only")

    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)

    Q_PROPERTY(QColor backgroundPrimaryColor READ backgroundPrimaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor backgroundSecondaryColor READ backgroundSecondaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor backgroundTertiaryColor READ backgroundTertiaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor backgroundQuarternaryColor READ backgroundQuarternaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor popupBackgroundColor READ popupBackgroundColor NOTIFY themeChanged)
    Q_PROPERTY(QColor textFieldColor READ textFieldColor NOTIFY themeChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor NOTIFY themeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY themeChanged)
    Q_PROPERTY(QColor buttonColor READ buttonColor NOTIFY themeChanged)
    Q_PROPERTY(QColor fontPrimaryColor READ fontPrimaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor fontSecondaryColor READ fontSecondaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor linkColor READ linkColor NOTIFY themeChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY themeChanged)
    Q_PROPERTY(QVariantMap extra READ extra NOTIFY themeChanged FINAL)

    Q_PROPERTY(qreal borderWidth READ borderWidth NOTIFY themeChanged)
    Q_PROPERTY(qreal navCtrlBorderWidth READ navCtrlBorderWidth NOTIFY themeChanged)
    Q_PROPERTY(qreal accentOpacityNormal READ accentOpacityNormal NOTIFY themeChanged)
    Q_PROPERTY(qreal accentOpacityHit READ accentOpacityHit NOTIFY themeChanged)
    Q_PROPERTY(qreal accentOpacityHover READ accentOpacityHover NOTIFY themeChanged)
    Q_PROPERTY(qreal buttonOpacityNormal READ buttonOpacityNormal NOTIFY themeChanged)
    Q_PROPERTY(qreal buttonOpacityHover READ buttonOpacityHover NOTIFY themeChanged)
    Q_PROPERTY(qreal buttonOpacityHit READ buttonOpacityHit NOTIFY themeChanged)
    Q_PROPERTY(qreal itemOpacityDisabled READ itemOpacityDisabled NOTIFY themeChanged)

    Q_PROPERTY(QFont bodyFont READ bodyFont NOTIFY themeChanged)
    Q_PROPERTY(QFont bodyBoldFont READ bodyBoldFont NOTIFY themeChanged)
    Q_PROPERTY(QFont largeBodyFont READ largeBodyFont NOTIFY themeChanged)
    Q_PROPERTY(QFont largeBodyBoldFont READ largeBodyBoldFont NOTIFY themeChanged)
    Q_PROPERTY(QFont tabFont READ tabFont NOTIFY themeChanged)
    Q_PROPERTY(QFont tabBoldFont READ tabBoldFont NOTIFY themeChanged)
    Q_PROPERTY(QFont headerFont READ headerFont NOTIFY themeChanged)
    Q_PROPERTY(QFont headerBoldFont READ headerBoldFont NOTIFY themeChanged)
    Q_PROPERTY(QFont titleBoldFont READ titleBoldFont NOTIFY themeChanged)
    Q_PROPERTY(QFont iconsFont READ iconsFont NOTIFY themeChanged)
    Q_PROPERTY(QFont toolbarIconsFont READ toolbarIconsFont NOTIFY themeChanged)
    Q_PROPERTY(QFont musicalFont READ musicalFont NOTIFY themeChanged)
    Q_PROPERTY(QFont musicalTextFont READ musicalTextFont NOTIFY themeChanged)

    Q_PROPERTY(qreal defaultButtonSize READ defaultButtonSize NOTIFY themeChanged)
    Q_PROPERTY(int flickableMaxVelocity READ flickableMaxVelocity CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)

public:
    explicit ThemeApi(IApiEngine* e = nullptr);

    void init();

    bool isDark() const;

    QColor backgroundPrimaryColor() const { return m_colors[ui::BACKGROUND_PRIMARY_COLOR]; }
    QColor backgroundSecondaryColor() const { return m_colors[ui::BACKGROUND_SECONDARY_COLOR]; }
    QColor backgroundTertiaryColor() const { return m_colors[ui::BACKGROUND_TERTIARY_COLOR]; }
    QColor backgroundQuarternaryColor() const { return m_colors[ui::BACKGROUND_QUARTERNARY_COLOR]; }
    QColor popupBackgroundColor() const { return m_colors[ui::POPUP_BACKGROUND_COLOR]; }
    QColor textFieldColor() const { return m_colors[ui::TEXT_FIELD_COLOR]; }
    QColor strokeColor() const { return m_colors[ui::STROKE_COLOR]; }
    QColor accentColor() const { return m_colors[ui::ACCENT_COLOR]; }
    QColor buttonColor() const { return m_colors[ui::BUTTON_COLOR]; }
    QColor fontPrimaryColor() const { return m_colors[ui::FONT_PRIMARY_COLOR]; }
    QColor fontSecondaryColor() const { return m_colors[ui::FONT_SECONDARY_COLOR]; }
    QColor linkColor() const { return m_colors[ui::LINK_COLOR]; }
    QColor focusColor() const { return m_colors[ui::FOCUS_COLOR]; }
    QVariantMap extra() const { return m_extra; }

    qreal borderWidth() const { return m_reals[ui::BORDER_WIDTH - REAL_BASE]; }
    qreal navCtrlBorderWidth() const { return m_reals[ui::NAVIGATION_CONTROL_BORDER_WIDTH - REAL_BASE]; }
    qreal accentOpacityNormal() const { return m_reals[ui::ACCENT_OPACITY_NORMAL - REAL_BASE]; }
    qreal accentOpacityHit() const { return m_reals[ui::ACCENT_OPACITY_HIT - REAL_BASE]; }
    qreal accentOpacityHover() const { return m_reals[ui::ACCENT_OPACITY_HOVER - REAL_BASE]; }
    qreal buttonOpacityNormal() const { return m_reals[ui::BUTTON_OPACITY_NORMAL - REAL_BASE]; }
    qreal buttonOpacityHover() const { return m_reals[ui::BUTTON_OPACITY_HOVER - REAL_BASE]; }
    qreal buttonOpacityHit() const { return m_reals[ui::BUTTON_OPACITY_HIT - REAL_BASE]; }
    qreal itemOpacityDisabled() const { return m_reals[ui::ITEM_OPACITY_DISABLED - REAL_BASE]; }

    QFont bodyFont() const { return m_bodyFont; }
    QFont bodyBoldFont() const { return m_bodyBoldFont; }
    QFont largeBodyFont() const { return m_largeBodyFont; }
    QFont largeBodyBoldFont() const { return m_largeBodyBoldFont; }
    QFont tabFont() const { return m_tabFont; }
    QFont tabBoldFont() const { return m_tabBoldFont; }
    QFont headerFont() const { return m_headerFont; }
    QFont headerBoldFont() const { return m_headerBoldFont; }
    QFont titleBoldFont() const { return m_titleBoldFont; }
    QFont iconsFont() const { return m_iconsFont; }
    QFont toolbarIconsFont() const { return m_toolbarIconsFont; }
    QFont musicalFont() const { return m_musicalFont; }
    QFont musicalTextFont() const { return m_musicalTextFont; }

    qreal defaultButtonSize() const { return m_defaultButtonSize; }
    int flickableMaxVelocity() const;
    int tooltipDelay() const;

    // The larger of 30 and 8 + the taller line of the two fonts.
    static qreal defaultButtonSizeFor(const QFont& bodyFont, const QFont& iconsFont);

signals:
    void themeChanged();

private:
    static constexpr int REAL_BASE = ui::BORDER_WIDTH;

    void refresh();
    void readThemeValues();
    void setupUiFonts();
    void setupIconsFonts();
    void setupMusicalFont();
    void setupMusicalTextFont();

    brio::modularity::GlobalInject<ui::IUiConfiguration> m_uiConfiguration;

    QFont m_bodyFont;
    QFont m_bodyBoldFont;
    QFont m_largeBodyFont;
    QFont m_largeBodyBoldFont;
    QFont m_tabFont;
    QFont m_tabBoldFont;
    QFont m_headerFont;
    QFont m_headerBoldFont;
    QFont m_titleBoldFont;
    QFont m_iconsFont;
    QFont m_toolbarIconsFont;
    QFont m_musicalFont;
    QFont m_musicalTextFont;

    QColor m_colors[ui::LAST_COLOR_STYLE_KEY + 1];
    qreal m_reals[ui::THEME_STYLE_KEY_COUNT - REAL_BASE] = {};
    QVariantMap m_extra;
    qreal m_defaultButtonSize = 30;
};
} // namespace loom::api

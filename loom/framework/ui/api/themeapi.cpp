#include "framework/ui/api/themeapi.h"

#include <QFontMetricsF>

using namespace loom;
using namespace loom::api;
using namespace loom::ui;

ThemeApi::ThemeApi(IApiEngine* e)
    : ApiObject(e)
{
    setObjectName("UiTheme");
}

void ThemeApi::init()
{
    const auto& configuration = m_uiConfiguration();
    if (!configuration) {
        return;
    }

    configuration->currentThemeChanged().onReceive(this, [this]() { refresh(); });
    readThemeValues();

    setupUiFonts();
    configuration->fontChanged().onReceive(this, [this]() {
        setupUiFonts();
        refresh();
    });
    setupIconsFonts();
    configuration->iconsFontChanged().onReceive(this, [this]() {
        setupIconsFonts();
        refresh();
    });
    setupMusicalFont();
    configuration->musicalFontChanged().onReceive(this, [this]() {
        setupMusicalFont();
        refresh();
    });
    setupMusicalTextFont();
    configuration->musicalTextFontChanged().onReceive(this, [this]() {
        setupMusicalTextFont();
        refresh();
    });

    m_defaultButtonSize = defaultButtonSizeFor(m_bodyFont, m_iconsFont);
}

void ThemeApi::refresh()
{
    m_defaultButtonSize = defaultButtonSizeFor(m_bodyFont, m_iconsFont);
    readThemeValues();
    emit themeChanged();
}

void ThemeApi::readThemeValues()
{
    const auto& configuration = m_uiConfiguration();
    if (!configuration) {
        return;
    }
    const ThemeInfo& theme = configuration->currentTheme();
    auto valueOf = [&theme](int key) {
        const auto it = theme.values.find(static_cast<ThemeStyleKey>(key));
        return it == theme.values.end() ? QVariant() : it->second;
    };
    for (int key = 0; key <= LAST_COLOR_STYLE_KEY; ++key) {
        // Stored changes may come back as text: parse the text either way.
        const QVariant value = valueOf(key);
        m_colors[key] = value.typeId() == QMetaType::QColor ? value.value<QColor>() : QColor(value.toString());
    }
    for (int key = REAL_BASE; key < THEME_STYLE_KEY_COUNT; ++key) {
        m_reals[key - REAL_BASE] = valueOf(key).toReal();
    }
    m_extra = theme.extra;
}

void ThemeApi::setupUiFonts()
{
    const auto& configuration = m_uiConfiguration();
    const QString family = QString::fromStdString(configuration->fontFamily());
    struct FontSetup
    {
        QFont* font;
        QFont::Weight weight;
        FontSizeType size;
    };
    const FontSetup fonts[] = {
        { &m_bodyFont, QFont::Normal, FontSizeType::Body },
        { &m_bodyBoldFont, QFont::DemiBold, FontSizeType::Body },
        { &m_largeBodyFont, QFont::Normal, FontSizeType::LargeBody },
        { &m_largeBodyBoldFont, QFont::DemiBold, FontSizeType::LargeBody },
        { &m_tabFont, QFont::Normal, FontSizeType::Tab },
        { &m_tabBoldFont, QFont::DemiBold, FontSizeType::Tab },
        { &m_headerFont, QFont::Normal, FontSizeType::Header },
        { &m_headerBoldFont, QFont::DemiBold, FontSizeType::Header },
        { &m_titleBoldFont, QFont::DemiBold, FontSizeType::Title },
    };
    for (const FontSetup& f : fonts) {
        f.font->setPixelSize(configuration->fontSize(f.size));
        f.font->setFamily(family);
        f.font->setWeight(f.weight);
    }
}

void ThemeApi::setupIconsFonts()
{
    const auto& configuration = m_uiConfiguration();
    const QString family = QString::fromStdString(configuration->iconsFontFamily());
    m_iconsFont.setFamily(family);
    m_iconsFont.setPixelSize(configuration->iconsFontSize(IconSizeType::Regular));
    m_toolbarIconsFont.setFamily(family);
    m_toolbarIconsFont.setPixelSize(configuration->iconsFontSize(IconSizeType::Toolbar));
}

void ThemeApi::setupMusicalFont()
{
    const auto& configuration = m_uiConfiguration();
    m_musicalFont.setFamily(QString::fromStdString(configuration->musicalFontFamily()));
    m_musicalFont.setPixelSize(configuration->musicalFontSize());
}

void ThemeApi::setupMusicalTextFont()
{
    const auto& configuration = m_uiConfiguration();
    m_musicalTextFont.setFamily(QString::fromStdString(configuration->musicalTextFontFamily()));
    m_musicalTextFont.setPixelSize(configuration->musicalTextFontSize());
}

qreal ThemeApi::defaultButtonSizeFor(const QFont& bodyFont, const QFont& iconsFont)
{
    const qreal line = std::max(QFontMetricsF(bodyFont).height(), QFontMetricsF(iconsFont).height());
    return std::max<qreal>(30, 8 + line);
}

bool ThemeApi::isDark() const
{
    const auto& configuration = m_uiConfiguration();
    return configuration && configuration->isDarkMode();
}

int ThemeApi::flickableMaxVelocity() const
{
    const auto& configuration = m_uiConfiguration();
    return configuration ? configuration->flickableMaxVelocity() : 4000;
}

int ThemeApi::tooltipDelay() const
{
    const auto& configuration = m_uiConfiguration();
    return configuration ? configuration->tooltipDelay() : 500;
}

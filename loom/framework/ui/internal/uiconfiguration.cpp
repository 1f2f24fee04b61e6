#include "framework/ui/internal/uiconfiguration.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "brio/logger/log.h"

#include "framework/global/settings.h"
#include "framework/ui/internal/themeconverter.h"

using namespace loom;
using namespace loom::ui;

namespace {
Settings::Key key(const char* path)
{
    return Settings::Key(settingskeys::MODULE, path);
}

Val setting(const char* path)
{
    return settingsInstance()->value(key(path));
}

QStringList makeAccentColors(bool dark)
{
    if (dark) {
        return { "#F25555", "#E1720B", "#AC8C1A", "#27A341", "#2093FE", "#926BFF", "#E454C4" };
    }
    return { "#F28585", "#EDB17A", "#E0CC87", "#8BC9C5", "#70AFEA", "#A09EEF", "#DBA0C7" };
}

const ThemeInfo& noTheme()
{
    static const ThemeInfo empty;
    return empty;
}
} // namespace

UiConfiguration::UiConfiguration() = default;

void UiConfiguration::init()
{
    m_uiConfig = ConfigReader::read(":/configs/ui.cfg");

    Settings* settings = settingsInstance();
    settings->registerDefault(key(settingskeys::CURRENT_THEME_CODE), Val(LIGHT_THEME_CODE));

    ValList customColors(16, Val(QColor(Qt::white)));
    {
        // Where Qt's own colour dialog keeps its custom colours.
        QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"), QString());
        for (int i = 0; i < 16; ++i) {
            const QVariant value = qtSettings.value(QStringLiteral("Qt/customColors/%1").arg(i));
            if (value.isValid()) {
                customColors[i] = Val(QColor::fromRgb(value.toUInt()));
            }
        }
    }
    settings->registerDefault(key(settingskeys::CUSTOM_COLORS), Val(customColors));
    settings->registerDefault(key(settingskeys::FOLLOW_SYSTEM_THEME), Val(false));
    settings->registerDefault(key(settingskeys::FONT_FAMILY), Val(defaultFontFamily()));
    settings->registerDefault(key(settingskeys::FONT_SIZE), Val(defaultFontSize()));
    settings->registerDefault(key(settingskeys::ICONS_FONT_FAMILY), Val(ICON_FONT_FAMILY));
    settings->registerDefault(key(settingskeys::MUSICAL_FONT_FAMILY), Val("Sorrel"));
    settings->registerDefault(key(settingskeys::MUSICAL_FONT_SIZE), Val(24));
    settings->registerDefault(key(settingskeys::MUSICAL_TEXT_FONT_FAMILY), Val("Sorrel Text"));
    settings->registerDefault(key(settingskeys::MUSICAL_TEXT_FONT_SIZE), Val(defaultFontSize()));
    settings->registerDefault(key(settingskeys::THEMES), Val(""));

    auto onChange = [this, settings](const char* path, std::function<void()> reaction) {
        settings->valueChanged(key(path)).onReceive(this, [reaction = std::move(reaction)](const Val&) { reaction(); });
    };
    onChange(settingskeys::THEMES, [this]() {
        updateThemes();
        announceCurrentTheme();
    });
    onChange(settingskeys::CURRENT_THEME_CODE, [this]() { announceCurrentTheme(); });
    settings->valueChanged(key(settingskeys::FOLLOW_SYSTEM_THEME)).onReceive(this, [this](const Val& value) {
        m_followSystemTheme.val = value.toBool();
        m_followSystemTheme.notification.send();
        updateSystemThemeListening();
    });
    onChange(settingskeys::FONT_FAMILY, [this]() { m_fontChanged.send(); });
    onChange(settingskeys::FONT_SIZE, [this]() {
        m_fontChanged.send();
        // The icon sizes follow the body text size.
        m_iconsFontChanged.send();
    });
    onChange(settingskeys::ICONS_FONT_FAMILY, [this]() { m_iconsFontChanged.send(); });
    onChange(settingskeys::MUSICAL_FONT_FAMILY, [this]() { m_musicalFontChanged.send(); });
    onChange(settingskeys::MUSICAL_FONT_SIZE, [this]() { m_musicalFontChanged.send(); });
    onChange(settingskeys::MUSICAL_TEXT_FONT_FAMILY, [this]() { m_musicalTextFontChanged.send(); });
    onChange(settingskeys::MUSICAL_TEXT_FONT_SIZE, [this]() { m_musicalTextFontChanged.send(); });

    if (const auto& platformTheme = m_platformTheme()) {
        platformTheme->platformThemeChanged().onReceive(this, [this]() { synchroniseWithSystemTheme(); });
    }

    correctUserFontIfNeeded();
    initThemes();
}

void UiConfiguration::deinit()
{
    if (const auto& platformTheme = m_platformTheme()) {
        platformTheme->stopListening();
    }
}

// ---- themes -------------------------------------------------------------------------------------

QColor UiConfiguration::parseThemeColor(const QString& text)
{
    if (!text.startsWith(u'#')) {
        return QColor();
    }
    if (text.size() == 9) {
        // Files write the alpha last; Qt reads it first.
        return QColor::fromString(QString(u'#') + text.right(2) + text.mid(1, 6));
    }
    return QColor::fromString(text);
}

ThemeInfo UiConfiguration::readTheme(const std::string& code)
{
    ThemeInfo theme;
    theme.codeKey = code;

    const Config config = ConfigReader::read(io::path_t(themeFilePath(code).toStdString()));
    for (int i = 0; i < THEME_STYLE_KEY_COUNT; ++i) {
        const auto styleKey = static_cast<ThemeStyleKey>(i);
        const auto it = config.find(std::string(themeStyleKeyFileKey(styleKey)));
        const Val value = it == config.end() ? Val() : it->second;
        if (i <= LAST_COLOR_STYLE_KEY) {
            theme.values[styleKey] = parseThemeColor(value.toQString());
        } else {
            theme.values[styleKey] = value.toDouble();
        }
    }

    for (const auto& [fileKey, value] : config) {
        if (value.type() == Val::Type::String) {
            const QColor color = parseThemeColor(value.toQString());
            theme.extra[QString::fromStdString(fileKey)] = color.isValid() ? QVariant(color) : QVariant(value.toQString());
        } else {
            theme.extra[QString::fromStdString(fileKey)] = value.toDouble();
        }
    }
    return theme;
}

ThemeList UiConfiguration::readThemes() const
{
    const std::string text = setting(settingskeys::THEMES).toString();
    if (text.empty()) {
        return {};
    }

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError) {
        LOGE() << "Couldn't read themes: " << error.errorString();
        return {};
    }
    if (!doc.isArray()) {
        return {};
    }

    ThemeList result;
    for (const QVariant& element : doc.array().toVariantList()) {
        result.push_back(ThemeConverter::fromMap(element.toMap()));
    }
    return result;
}

void UiConfiguration::writeThemes(const ThemeList& themes)
{
    QJsonArray array;
    for (const ThemeInfo& theme : themes) {
        array.append(QJsonObject::fromVariantMap(ThemeConverter::toMap(theme)));
    }
    const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
    settingsInstance()->setSharedValue(key(settingskeys::THEMES), Val(text.toStdString()));
}

void UiConfiguration::initThemes()
{
    m_followSystemTheme.val = setting(settingskeys::FOLLOW_SYSTEM_THEME).toBool();

    // The themes are loaded before the desktop's scheme is followed: following it may store a new
    // theme code, whose announcement must find a theme to announce.
    for (const std::string& code : allStandardThemeCodes()) {
        m_loadedThemes.push_back(readTheme(code));
    }
    updateThemes();
    updateCurrentTheme();

    updateSystemThemeListening();
}

void UiConfiguration::updateThemes()
{
    const ThemeList stored = readThemes();
    if (stored.empty()) {
        m_loadedThemes.clear();
        for (const std::string& code : allStandardThemeCodes()) {
            m_loadedThemes.push_back(readTheme(code));
        }
        return;
    }

    for (ThemeInfo& theme : m_loadedThemes) {
        const auto it = std::find_if(stored.begin(), stored.end(),
            [&theme](const ThemeInfo& s) { return s.codeKey == theme.codeKey; });
        if (it == stored.end()) {
            continue;
        }
        for (const auto& [styleKey, value] : it->values) {
            if (styleKey != UNKNOWN) {
                theme.values[styleKey] = value;
            }
        }
    }
}

void UiConfiguration::updateCurrentTheme()
{
    const std::string code = currentThemeCode();
    for (size_t i = 0; i < m_loadedThemes.size(); ++i) {
        if (m_loadedThemes[i].codeKey == code) {
            m_currentThemeIndex = i;
            break;
        }
    }
    if (const auto& platformTheme = m_platformTheme()) {
        platformTheme->applyAppStyle(code);
    }
}

void UiConfiguration::announceCurrentTheme()
{
    updateCurrentTheme();
    m_currentThemeChanged.send();
}

ThemeList UiConfiguration::themes() const
{
    return m_loadedThemes;
}

QStringList UiConfiguration::accentColors() const
{
    static const QStringList dark = makeAccentColors(true);
    static const QStringList light = makeAccentColors(false);
    return isDarkMode() ? dark : light;
}

const ThemeInfo& UiConfiguration::currentTheme() const
{
    if (m_currentThemeIndex >= m_loadedThemes.size()) {
        return noTheme();
    }
    return m_loadedThemes[m_currentThemeIndex];
}

brio::async::Notification UiConfiguration::currentThemeChanged() const
{
    return m_currentThemeChanged;
}

void UiConfiguration::setCurrentThemeStyleValue(ThemeStyleKey styleKey, const Val& value)
{
    if (m_currentThemeIndex >= m_loadedThemes.size() || styleKey == UNKNOWN) {
        return;
    }
    ThemeInfo& current = m_loadedThemes[m_currentThemeIndex];
    current.values[styleKey] = value.toQVariant();

    ThemeList list = readThemes();
    const auto it = std::find_if(
        list.begin(), list.end(), [&current](const ThemeInfo& t) { return t.codeKey == current.codeKey; });
    if (it != list.end()) {
        list.erase(it);
    }
    list.push_back(current);
    writeThemes(list);
}

void UiConfiguration::resetThemes()
{
    m_loadedThemes.clear();
    for (const std::string& code : allStandardThemeCodes()) {
        m_loadedThemes.push_back(readTheme(code));
    }
    writeThemes(m_loadedThemes);
    announceCurrentTheme();
}

std::string UiConfiguration::currentThemeCode() const
{
    std::string code = setting(settingskeys::CURRENT_THEME_CODE).toString();
    return code.empty() ? std::string(LIGHT_THEME_CODE) : code;
}

void UiConfiguration::setCurrentThemeCode(const std::string& code)
{
    settingsInstance()->setSharedValue(key(settingskeys::CURRENT_THEME_CODE), Val(code));
}

bool UiConfiguration::isDarkMode() const
{
    const std::string code = currentThemeCode();
    return code == DARK_THEME_CODE || code == HIGH_CONTRAST_BLACK_THEME_CODE;
}

bool UiConfiguration::isHighContrast() const
{
    const std::string code = currentThemeCode();
    return code == HIGH_CONTRAST_WHITE_THEME_CODE || code == HIGH_CONTRAST_BLACK_THEME_CODE;
}

namespace {
const char* themeCodeFor(bool dark, bool highContrast)
{
    if (highContrast) {
        return dark ? HIGH_CONTRAST_BLACK_THEME_CODE : HIGH_CONTRAST_WHITE_THEME_CODE;
    }
    return dark ? DARK_THEME_CODE : LIGHT_THEME_CODE;
}
} // namespace

void UiConfiguration::setThemeByDarkness(bool dark)
{
    setCurrentThemeCode(themeCodeFor(dark, isHighContrast()));
}

void UiConfiguration::setIsHighContrast(bool highContrast)
{
    setCurrentThemeCode(themeCodeFor(isDarkMode(), highContrast));
}

void UiConfiguration::setIsDarkMode(bool dark)
{
    setFollowSystemTheme(false);
    setThemeByDarkness(dark);
}

void UiConfiguration::setCurrentTheme(const std::string& themeCode)
{
    setFollowSystemTheme(false);
    setCurrentThemeCode(themeCode);
}

void UiConfiguration::updateSystemThemeListening()
{
    const auto& platformTheme = m_platformTheme();
    if (!platformTheme) {
        return;
    }
    if (isFollowSystemTheme().val) {
        platformTheme->startListening();
        synchroniseWithSystemTheme();
    } else {
        platformTheme->stopListening();
    }
}

void UiConfiguration::synchroniseWithSystemTheme()
{
    if (!m_followSystemTheme.val) {
        return;
    }
    if (const auto& platformTheme = m_platformTheme()) {
        setThemeByDarkness(platformTheme->isSystemThemeDark());
    }
}

bool UiConfiguration::isFollowSystemThemeAvailable() const
{
    const auto& platformTheme = m_platformTheme();
    return platformTheme && platformTheme->isFollowSystemThemeAvailable();
}

NotifiedValue<bool> UiConfiguration::isFollowSystemTheme() const
{
    return m_followSystemTheme;
}

void UiConfiguration::setFollowSystemTheme(bool follow)
{
    settingsInstance()->setSharedValue(key(settingskeys::FOLLOW_SYSTEM_THEME), Val(follow));
}

// ---- fonts --------------------------------------------------------------------------------------

int UiConfiguration::intSetting(const char* path) const
{
    const Val value = setting(path);
    if (value.type() == Val::Type::String) {
        // A hand-edited size that is no number would give 0: the default serves better.
        bool ok = false;
        const int size = value.toQString().trimmed().toInt(&ok);
        return ok ? size : settingsInstance()->defaultValue(key(path)).toInt();
    }
    return value.toInt();
}

std::string UiConfiguration::fontFamily() const
{
    return setting(settingskeys::FONT_FAMILY).toString();
}

void UiConfiguration::setFontFamily(const std::string& family)
{
    settingsInstance()->setSharedValue(key(settingskeys::FONT_FAMILY), Val(family));
}

int UiConfiguration::fontSize(FontSizeType type) const
{
    const int b = intSetting(settingskeys::FONT_SIZE);
    switch (type) {
    case FontSizeType::Body:
        return b;
    case FontSizeType::LargeBody:
        return b + b / 6;
    case FontSizeType::Tab:
        return b + b / 3;
    case FontSizeType::Header:
        return static_cast<int>(b / 1.2 + b);
    case FontSizeType::Title:
        return static_cast<int>(b / 0.6 + b);
    }
    return b;
}

void UiConfiguration::setFontSize(int size)
{
    settingsInstance()->setSharedValue(key(settingskeys::FONT_SIZE), Val(size));
}

brio::async::Notification UiConfiguration::fontChanged() const
{
    return m_fontChanged;
}

std::string UiConfiguration::iconsFontFamily() const
{
    return setting(settingskeys::ICONS_FONT_FAMILY).toString();
}

int UiConfiguration::iconsFontSize(IconSizeType type) const
{
    const int b = fontSize(FontSizeType::Body);
    return type == IconSizeType::Toolbar ? b + 6 : b + 4;
}

brio::async::Notification UiConfiguration::iconsFontChanged() const
{
    return m_iconsFontChanged;
}

std::string UiConfiguration::appIconPath() const
{
    const auto it = m_uiConfig.find("appIconPath");
    if (it == m_uiConfig.end() || it->second.type() != Val::Type::String) {
        return std::string();
    }
    return it->second.toString();
}

std::string UiConfiguration::musicalFontFamily() const
{
    return setting(settingskeys::MUSICAL_FONT_FAMILY).toString();
}

int UiConfiguration::musicalFontSize() const
{
    return intSetting(settingskeys::MUSICAL_FONT_SIZE);
}

brio::async::Notification UiConfiguration::musicalFontChanged() const
{
    return m_musicalFontChanged;
}

std::string UiConfiguration::musicalTextFontFamily() const
{
    return setting(settingskeys::MUSICAL_TEXT_FONT_FAMILY).toString();
}

int UiConfiguration::musicalTextFontSize() const
{
    return intSetting(settingskeys::MUSICAL_TEXT_FONT_SIZE);
}

brio::async::Notification UiConfiguration::musicalTextFontChanged() const
{
    return m_musicalTextFontChanged;
}

std::string UiConfiguration::defaultFontFamily() const
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

int UiConfiguration::defaultFontSize() const
{
    return 12;
}

void UiConfiguration::resetFonts()
{
    Settings* settings = settingsInstance();
    for (const char* path : { settingskeys::FONT_FAMILY, settingskeys::FONT_SIZE, settingskeys::ICONS_FONT_FAMILY,
             settingskeys::MUSICAL_FONT_FAMILY, settingskeys::MUSICAL_FONT_SIZE }) {
        settings->setSharedValue(key(path), settings->defaultValue(key(path)));
    }
}

void UiConfiguration::correctUserFontIfNeeded()
{
    const QString family = QString::fromStdString(fontFamily());
    if (QFontDatabase::hasFamily(family)) {
        return;
    }
    const std::string fallback = defaultFontFamily();
    LOGI() << "The user font " << family << " is missing, we will use the fallback font " << fallback;
    setFontFamily(fallback);
}

QStringList UiConfiguration::textFontFamilies() const
{
    QStringList families = QFontDatabase::families();
    for (const QString& name : m_nonTextFontList) {
        families.removeAll(name);
    }
    return families;
}

QStringList UiConfiguration::nonTextFonts() const
{
    return m_nonTextFontList;
}

void UiConfiguration::setNonTextFonts(const QStringList& fonts)
{
    m_nonTextFontList = fonts;
}

// ---- the rest -----------------------------------------------------------------------------------

void UiConfiguration::setCustomPhysicalDpi(std::optional<double> dpi)
{
    m_physicalDpiOverride = dpi;
}

std::optional<double> UiConfiguration::customPhysicalDpi() const
{
    return m_physicalDpiOverride;
}

bool UiConfiguration::isGlobalMenuAvailable() const
{
    const auto& platformTheme = m_platformTheme();
    return platformTheme && platformTheme->isGlobalMenuAvailable();
}

bool UiConfiguration::isSystemDragSupported() const
{
    return true;
}

void UiConfiguration::applyPlatformStyle(QWindow* window)
{
    if (const auto& platformTheme = m_platformTheme()) {
        platformTheme->applyWindowStyle(window, currentThemeCode());
    }
}

int UiConfiguration::flickableMaxVelocity() const
{
    return 4000;
}

int UiConfiguration::tooltipDelay() const
{
    return 500;
}

std::vector<QColor> UiConfiguration::colorDialogCustomColors() const
{
    std::vector<QColor> colors;
    for (const Val& value : setting(settingskeys::CUSTOM_COLORS).toList()) {
        colors.push_back(QColor::fromString(value.toQString()));
    }
    return colors;
}

void UiConfiguration::setColorDialogCustomColors(const std::vector<QColor>& colors)
{
    ValList list;
    for (const QColor& color : colors) {
        list.push_back(Val(color));
    }
    settingsInstance()->setLocalValue(key(settingskeys::CUSTOM_COLORS), Val(list));
}

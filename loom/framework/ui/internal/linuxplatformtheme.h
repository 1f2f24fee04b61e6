#pragma once

#include <QDBusVariant>
#include <QObject>

#include "framework/ui/iplatformtheme.h"

namespace loom::ui {
// The desktop's colour-scheme preference from the XDG desktop portal on the session bus, and
// whether an application-menu registrar runs there. Without a bus or a portal every answer is
// false and nothing is logged. Main thread only.
class LinuxPlatformTheme : public QObject, public IPlatformTheme
{
    Q_OBJECT

public:
    LinuxPlatformTheme() = default;

    void startListening() override;
    void stopListening() override;

    bool isFollowSystemThemeAvailable() const override;
    bool isSystemThemeDark() const override;
    brio::async::Notification platformThemeChanged() const override;

    bool isGlobalMenuAvailable() const override;

    void applyAppStyle(const std::string& themeCode) override;
    void applyWindowStyle(QWindow* window, const std::string& themeCode) override;

private slots:
    void processSettingChange(const QString& group, const QString& key, const QDBusVariant& value);

private:
    bool readSystemPrefersDark() const;

    brio::async::Notification m_systemThemeChanged;
    bool m_isWatching = false;
    bool m_cachedPrefersDark = false;
};
} // namespace loom::ui

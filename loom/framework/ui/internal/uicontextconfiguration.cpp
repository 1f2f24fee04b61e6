#include "framework/ui/internal/uicontextconfiguration.h"

#include <QGuiApplication>
#include <QScreen>

using namespace loom::ui;

namespace {
constexpr double DEFAULT_DPI = 96.0;
}

UiContextConfiguration::UiContextConfiguration(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
    , m_mainWindow(static_cast<const brio::modularity::Contextable*>(this))
{ }

QScreen* UiContextConfiguration::screen() const
{
    const auto& mainWindow = m_mainWindow();
    if (!mainWindow) {
        return QGuiApplication::primaryScreen();
    }
    return mainWindow->screen();
}

double UiContextConfiguration::devicePixelRatio() const
{
    const QScreen* s = screen();
    return s ? s->devicePixelRatio() : 1.0;
}

double UiContextConfiguration::physicalDpi() const
{
    if (const auto& configuration = m_uiConfiguration()) {
        if (const std::optional<double> dpi = configuration->customPhysicalDpi()) {
            return *dpi;
        }
    }
    const QScreen* s = screen();
    if (!s) {
        return DEFAULT_DPI;
    }
    // An unknown or bogus physical size gives absurd densities.
    const QSizeF size = s->physicalSize();
    if (size.width() > 1.0 || size.height() > 1.0) {
        return s->physicalDotsPerInch();
    }
    return DEFAULT_DPI;
}

double UiContextConfiguration::logicalDpi() const
{
    const QScreen* s = screen();
    return s ? s->logicalDotsPerInch() : DEFAULT_DPI;
}

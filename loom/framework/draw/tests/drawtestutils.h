#pragma once

#include <filesystem>
#include <string>

#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brio/modularity/ioc.h"

#include "framework/global/globalmodule.h"

// The GUI application the painting needs (offscreen under CTest); made once per test process.
inline void ensureGuiApp()
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "loom_draw_tests";
        static char* argv[] = { name, nullptr };
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

// The framework's own services (the file system above all), registered once per test process.
inline void ensureGlobalServices()
{
    static loom::GlobalModule* module = [] {
        auto* m = new loom::GlobalModule();
        m->registerServices();
        return m;
    }();
    (void)module;
}

// Empties the process-wide container and registers the framework's own services again: for tests that need
// services of their own making (a fonts database with chosen fonts, the draw module's set).
inline void resetServices()
{
    brio::modularity::globalIoc()->reset();
    static std::vector<std::unique_ptr<loom::GlobalModule>> modules;
    modules.push_back(std::make_unique<loom::GlobalModule>());
    modules.back()->registerServices();
}

inline std::string testFont(const std::string& name)
{
    return std::string(DRAW_TEST_FONTS_DIR) + "/" + name;
}

// A white ARGB image whose logical resolution is dpi, as the painter scales text by it.
inline QImage blankImage(int width, int height, int dpi = 360)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

inline int countDifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return a.width() * a.height() + 1;
    }
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x) {
            count += la[x] != lb[x];
        }
    }
    return count;
}

// Pixel equality; on a difference both images are kept for a look.
inline ::testing::AssertionResult sameImage(const QImage& expected, const QImage& actual, const std::string& name)
{
    const int differing = countDifferingPixels(expected, actual);
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    std::filesystem::create_directories(DRAW_TEST_FAILURES_DIR);
    const std::string base = std::string(DRAW_TEST_FAILURES_DIR) + "/" + name;
    expected.save(QString::fromStdString(base + "-expected.png"));
    actual.save(QString::fromStdString(base + "-actual.png"));
    return ::testing::AssertionFailure() << differing << " pixels differ; images kept as " << base << "-*.png";
}

// Whether the image holds any pixel other than white.
inline bool hasInk(const QImage& image)
{
    const QImage c = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (c.pixel(x, y) != qRgb(255, 255, 255)) {
                return true;
            }
        }
    }
    return false;
}

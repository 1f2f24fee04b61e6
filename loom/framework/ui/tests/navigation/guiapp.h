#pragma once

#include <QGuiApplication>

// The GUI application the navigation tests need (mouse events); made once per test process, on the
// platform the test environment names (offscreen).
inline void ensureGuiApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "loom_ui_navigation_tests";
        static char* argv[] = { name, nullptr };
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

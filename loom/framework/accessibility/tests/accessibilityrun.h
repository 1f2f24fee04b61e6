#pragma once

#include <memory>
#include <vector>

#include <QAccessible>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include "brio/async/asyncable.h"
#include "brio/modularity/context.h"

#include "framework/accessibility/accessibilitymodule.h"
#include "framework/accessibility/internal/accessibilitycontroller.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/global/baseapplication.h"
#include "framework/global/modularity/imodulesetup.h"
#include "framework/ui/inavigationcontroller.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/view/mainwindowbridge.h"

namespace acctest {
// The program's IApplication, without modules of its own: it delivers events through Qt.
class TestApplication : public loom::ConsoleApplication
{
public:
    TestApplication();

protected:
    void doStartupScenario(const brio::modularity::ContextPtr&) override { }
};

// The accessibility and UI modules as the program runs them, once per test process (Qt's factory and
// root object are process-wide), with one window context whose main window is a real Quick window.
struct AccessibilityRun
{
    AccessibilityRun();
    ~AccessibilityRun();

    static AccessibilityRun& instance();
    // Ends the run early, as a child process must before it exits.
    static void shutdown();

    std::shared_ptr<loom::accessibility::AccessibilityController> controller() const;
    std::shared_ptr<loom::ui::INavigationController> navigation() const;
    std::shared_ptr<loom::actions::IActionsDispatcher> dispatcher() const;
    loom::ui::UiEngine* engine() const;

    // Loads QML into the context's engine: QtQuick and Loom.Ui are imported.
    std::unique_ptr<QObject> load(const QByteArray& body) const;
    // Lets the queued work (the controller's window registration) run.
    static void drain();

    std::shared_ptr<TestApplication> application;
    loom::accessibility::AccessibilityModule accessibilityModule;
    brio::modularity::ContextPtr ctx;
    std::vector<std::unique_ptr<loom::modularity::IContextSetup>> contexts;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<loom::ui::MainWindowBridge> bridge;
};

// What the controller hands to Qt, in order, with the synthetic key presses that reach the main window.
class EventRecorder : public QObject, public brio::async::Asyncable
{
public:
    struct Entry
    {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QString name;
        QAccessible::State changed;
        // Key presses at the main window.
        int key = 0;
        QString text;

        bool isFocusChange() const { return type == QAccessible::StateChanged && changed.focused; }
    };

    explicit EventRecorder(const loom::accessibility::AccessibilityController& controller, QWindow* window = nullptr);
    ~EventRecorder() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // "StateChanged(focused) Play", "Focus Gain", "Key_Cancel": the focus road only.
    std::vector<QString> focusRoad() const;
    size_t count(QAccessible::Event type) const;

    std::vector<Entry> entries;

private:
    QPointer<QWindow> m_window;
};
} // namespace acctest

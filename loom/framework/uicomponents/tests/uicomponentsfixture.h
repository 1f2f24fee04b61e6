#pragma once

#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>

#include "framework/rcommand/internal/commanddispatcher.h"
#include "framework/shortcuts/tests/shortcutsfixture.h"
#include "framework/ui/internal/uiengine.h"

void qml_register_types_Loom_Ui();

namespace uicomponentstest {
// One window context with the real UI actions register, actions and command dispatchers and shortcuts
// register (the shortcuts tests' fixture), and the window's QML engine carrying that context.
class UiComponentsFixture : public loom::shortcuts::test::ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        static const bool uiTypes = []() {
            qml_register_types_Loom_Ui();
            return true;
        }();
        (void)uiTypes;
        commands = std::make_shared<loom::rcommand::CommandDispatcher>();
        brio::modularity::contextIoc(ctx)->registerService<loom::rcommand::ICommandDispatcher>("test", commands);
        engine = std::make_unique<loom::ui::UiEngine>(ctx);
        engine->setupRootContext();
    }

    void TearDown() override
    {
        objects.clear();
        engine.reset();
        commands.reset();
        ShortcutsFixture::TearDown();
    }

    // Creates the QML text (after the imports) in the window's engine; the object lives until the test ends.
    QObject* create(const QByteArray& body, QString* error = nullptr)
    {
        QQmlComponent component(engine->qmlEngine());
        component.setData("import QtQuick\nimport Loom.UiComponents 1.0\n" + body, QUrl("qrc:/test/Test.qml"));
        QObject* object = component.create();
        if (error) {
            *error = component.errorString();
        }
        if (object) {
            objects.emplace_back(object);
        }
        return object;
    }

    std::shared_ptr<loom::rcommand::CommandDispatcher> commands;
    std::unique_ptr<loom::ui::UiEngine> engine;
    std::vector<std::unique_ptr<QObject>> objects;
};
} // namespace uicomponentstest

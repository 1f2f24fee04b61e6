#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "framework/global/modularity/qmlioccontext.h"
#include "framework/ui/view/qmltranslation.h"

void qml_register_types_Loom_Ui();
void qml_register_types_Loom_Shortcuts();

namespace loom::shortcuts::test {
// A window's QML engine as the UI engine sets it up, with Loom.Shortcuts from the program's resources.
class WindowEngine
{
public:
    explicit WindowEngine(const brio::modularity::ContextPtr& ctx)
    {
        static const bool registered = []() {
            qml_register_types_Loom_Ui();
            qml_register_types_Loom_Shortcuts();
            return true;
        }();
        (void)registered;
        engine.addImportPath("qrc:/qt/qml");
        auto* marker = new QmlIoCContext(&engine);
        marker->ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));
        // As the UI engine does for every window.
        auto* translation = new ui::QmlTranslation(&engine);
        engine.globalObject().setProperty("qsTrc", engine.newQObject(translation).property("translate"));
    }

    QObject* create(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl("qrc:/test/Window.qml"));
        root.reset(component.create());
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
        }
        return root.get();
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};
} // namespace loom::shortcuts::test

#pragma once

#include <QSGRendererInterface>
#include <QString>

#include "brio/modularity/imoduleinterface.h"

class QQmlApplicationEngine;
class QQmlEngine;

namespace loom::ui {
// One per window: the QML engine that runs the window's QML. Main thread only.
class IUiEngine : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiEngine)

public:
    virtual ~IUiEngine() = default;

    // Null after quit().
    virtual QQmlApplicationEngine* qmlAppEngine() const = 0;
    virtual QQmlEngine* qmlEngine() const = 0;
    // Tells the engine's scripts to exit and deletes the engine; a second call does nothing.
    virtual void quit() = 0;
    virtual void clearComponentCache() = 0;

    virtual QSGRendererInterface::GraphicsApi graphicsApi() const = 0;
    virtual QString graphicsApiName() const = 0;

    virtual void addSourceImportPath(const QString& path) = 0;
};
} // namespace loom::ui

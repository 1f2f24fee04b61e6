#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace loom::interactive {
// How a registered URI is shown. QML compares kinds by these names (ContainerType.QmlDialog).
class ContainerType
{
    Q_GADGET

public:
    enum Type : int {
        Undefined = 0,
        PrimaryPage = 1,
        QmlDialog = 2,
        QWidgetDialog = 3,
    };
    Q_ENUM(Type)
};

// One registered URI: its kind and where its implementation is found.
struct ContainerMeta
{
    using Type = ContainerType::Type;

    Type type = ContainerType::Undefined;
    // With a module, qmlPath is a type name in it; without, a file under "qrc:/qml/".
    QString qmlModule;
    QString qmlPath;
    // The meta-type id of a widget dialog class; 0 for anything else.
    int widgetMetaTypeId = 0;

    ContainerMeta() = default;
    ContainerMeta(Type type_, const QString& module, const QString& path, int widgetId = 0)
        : type(type_)
        , qmlModule(module)
        , qmlPath(path)
        , widgetMetaTypeId(widgetId)
    { }
};
} // namespace loom::interactive

Q_DECLARE_METATYPE(loom::interactive::ContainerType::Type)

#pragma once

#include <QObject>

#include "brio/modularity/context.h"

namespace loom {
// The marker a window's QML engine carries in its root context property "ioc_context", so that objects
// created by QML find the window they belong to.
class QmlIoCContext : public QObject
{
    Q_OBJECT

public:
    explicit QmlIoCContext(QObject* parent)
        : QObject(parent)
    { }

    brio::modularity::ContextPtr ctx;
};
} // namespace loom

Q_DECLARE_METATYPE(loom::QmlIoCContext*)

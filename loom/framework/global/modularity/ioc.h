#pragma once

#include <functional>

#include "brio/modularity/context.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "brio/modularity/ioc.h"

class QObject;
class QQmlContext;
class QWidget;

namespace loom::modularity {
using brio::modularity::Context;
using brio::modularity::Contextable;
using brio::modularity::ContextInject;
using brio::modularity::ContextPtr;
using brio::modularity::GlobalInject;
using brio::modularity::ModulesContextIoC;
using brio::modularity::ModulesGlobalIoC;
using brio::modularity::ModulesIoCBase;

// The process-wide container; never null.
using brio::modularity::globalIoc;
// The container of a context, made on first use; null for no context. Main thread only.
using brio::modularity::contextIoc;
using brio::modularity::removeContextIoc;
using brio::modularity::resetAllIocs;

// The context of the QML engine that runs a QML context: read from the "ioc_context" property of the
// engine's root context. Empty, with a logged failure, when the engine has none.
ContextPtr iocCtxForQmlContext(const QQmlContext* ctx);

// Getters for objects that learn their window only once they sit in their object tree. Making a getter
// looks nothing up; each call looks again until it finds the context.
std::function<ContextPtr()> iocCtxForQmlObject(const QObject* object);
std::function<ContextPtr()> iocCtxForQWidget(const QWidget* widget);
} // namespace loom::modularity

#include "ioc.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QVariant>
#include <QWidget>

#include "brio/logger/log.h"

#include "qmlioccontext.h"

namespace loom::modularity {
ContextPtr iocCtxForQmlContext(const QQmlContext* ctx)
{
    const QQmlEngine* engine = ctx ? ctx->engine() : nullptr;
    const QQmlContext* root = engine ? engine->rootContext() : nullptr;

    QmlIoCContext* qmlIoc = nullptr;
    if (root) {
        const QVariant value = root->contextProperty("ioc_context");
        if (value.metaType() == QMetaType::fromType<QmlIoCContext*>()) {
            qmlIoc = value.value<QmlIoCContext*>();
        } else if (value.canConvert<QObject*>()) {
            qmlIoc = qobject_cast<QmlIoCContext*>(value.value<QObject*>());
        }
    }

    IF_ASSERT_FAILED(qmlIoc)
    {
        // Written as Qt's debug stream writes a string: quoted.
        LOGW() << "QmlIoCContext is not set for QML Context: " << (root ? root->objectName() : QString());
        return nullptr;
    }
    return qmlIoc->ctx;
}

std::function<ContextPtr()> iocCtxForQmlObject(const QObject* object)
{
    return [object]() -> ContextPtr {
        const QQmlContext* ctx = nullptr;
        for (const QObject* o = object; o && !ctx; o = o->parent()) {
            ctx = qmlContext(o);
        }

        IF_ASSERT_FAILED(ctx)
        {
            LOGW() << "QQmlContext is not set for QML Object: " << (object ? object->metaObject()->className() : "");
            return nullptr;
        }
        return iocCtxForQmlContext(ctx);
    };
}

std::function<ContextPtr()> iocCtxForQWidget(const QWidget* widget)
{
    return [widget]() -> ContextPtr {
        const QWidget* w = widget;
        IF_ASSERT_FAILED(w)
        {
            return nullptr;
        }

        for (const QObject* o = w; o; o = o->parent()) {
            const QVariant value = o->property("ioc_context");
            bool ok = false;
            const int id = value.toInt(&ok);
            if (value.isValid() && ok) {
                auto ctx = std::make_shared<Context>();
                ctx->id = static_cast<uint16_t>(id);
                return ctx;
            }
        }

        UNREACHABLE;
        return nullptr;
    };
}
} // namespace loom::modularity

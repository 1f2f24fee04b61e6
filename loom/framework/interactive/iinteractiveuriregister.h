#pragma once

#include <functional>
#include <map>
#include <type_traits>

#include <QMetaType>

#include "brio/modularity/imoduleinterface.h"
#include "framework/global/types/uri.h"
#include "framework/interactive/containermeta.h"

class QDialog;

namespace loom::interactive {
// The meta-type system makes a widget dialog as untyped memory; this turns it into its QDialog,
// for the classes registered by registerWidgetUri. Main thread.
inline std::map<int, std::function<QDialog*(void*)>>& widgetDialogCasts()
{
    static std::map<int, std::function<QDialog*(void*)>> casts;
    return casts;
}

// The process-wide table of what each dialog or page URI is. Filled while modules resolve their
// imports; the last registration of a URI wins. Query parameters never take part in lookups.
// Main thread only.
class IInteractiveUriRegister : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IInteractiveUriRegister)

public:
    virtual ~IInteractiveUriRegister() = default;

    virtual void unregisterUri(const Uri& uri) = 0;
    // An unregistered URI gives Undefined, with a warning.
    virtual ContainerMeta meta(const Uri& uri) const = 0;
    virtual void registerUri(const Uri& uri, const ContainerMeta& meta) = 0;

    void registerPageUri(const Uri& uri) { registerUri(uri, ContainerMeta(ContainerType::PrimaryPage, {}, {})); }
    void registerQmlDialogUri(const Uri& uri, const QString& module, const QString& typeName)
    {
        registerUri(uri, ContainerMeta(ContainerType::QmlDialog, module, typeName));
    }
    void registerUriForQml(const Uri& uri, const QString& resourcePath)
    {
        registerUri(uri, ContainerMeta(ContainerType::QmlDialog, QString(), resourcePath));
    }
    // The class must be default-constructible; it is made through the meta-type system.
    template<typename Dialog>
    void registerWidgetUri(const Uri& uri)
    {
        static_assert(std::is_base_of_v<QDialog, Dialog>, "a widget dialog is a QDialog");
        const int id = QMetaType::fromType<Dialog>().id();
        widgetDialogCasts()[id] = [](void* made) { return static_cast<QDialog*>(static_cast<Dialog*>(made)); };
        registerUri(uri, ContainerMeta(ContainerType::QWidgetDialog, {}, {}, id));
    }
};
} // namespace loom::interactive

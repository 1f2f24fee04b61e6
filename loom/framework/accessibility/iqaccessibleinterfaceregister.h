#pragma once

#include <functional>

#include <QString>

#include "brio/modularity/imoduleinterface.h"

class QObject;
class QAccessibleInterface;

namespace loom::accessibility {
// Builds the Qt accessibility interface of an object it serves, or answers null. Qt's accessibility
// cache owns what it returns.
using InterfaceGetter = std::function<QAccessibleInterface*(QObject*)>;

// Class name to interface builder, for the one interface factory of the process. Main thread only.
class IQAccessibleInterfaceRegister : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IQAccessibleInterfaceRegister)

public:
    virtual ~IQAccessibleInterfaceRegister() = default;

    // A later registration under the same name replaces the earlier one.
    virtual void registerInterfaceGetter(const QString& className, const InterfaceGetter& getter) = 0;
    // Empty for a name never registered.
    virtual InterfaceGetter interfaceGetter(const QString& className) const = 0;
};
} // namespace loom::accessibility

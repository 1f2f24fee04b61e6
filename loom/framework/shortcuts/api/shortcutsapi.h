#pragma once

#include <QString>

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/shortcuts/ishortcutscontroller.h"

namespace loom::api {
// "LoomInternal.Shortcuts": the framework's scripts press a key sequence in their window.
class ShortcutsApi : public ApiObject
{
    Q_OBJECT

public:
    explicit ShortcutsApi(IApiEngine* e);

    Q_INVOKABLE void activate(const QString& sequence);

private:
    brio::modularity::ContextInject<shortcuts::IShortcutsController> m_controller { this };
};
} // namespace loom::api

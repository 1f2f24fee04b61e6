#include "framework/shortcuts/api/shortcutsapi.h"

#include "brio/logger/log.h"

using namespace loom::api;

ShortcutsApi::ShortcutsApi(IApiEngine* e)
    : ApiObject(e)
{ }

void ShortcutsApi::activate(const QString& sequence)
{
    const auto& controller = m_controller();
    if (!controller) {
        LOGE() << "no shortcuts controller in this context, not activated: " << sequence.toStdString();
        return;
    }
    controller->activate(sequence.toStdString());
}

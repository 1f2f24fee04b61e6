#include "framework/shortcuts/shortcutsmodule.h"

using namespace loom::shortcuts;

std::string ShortcutsModule::moduleName() const
{
    return "shortcuts";
}

#include "framework/extensions/extensionsmodule.h"

using namespace loom::extensions;

std::string ExtensionsModule::moduleName() const
{
    return "extensions";
}

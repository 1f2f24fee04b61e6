#include "extensions/marigoldextensionsmodule.h"

using namespace mg::extensions;

std::string MarigoldExtensionsModule::moduleName() const
{
    return "marigold_extensions";
}

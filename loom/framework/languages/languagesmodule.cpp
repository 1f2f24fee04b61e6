#include "framework/languages/languagesmodule.h"

using namespace loom::languages;

std::string LanguagesModule::moduleName() const
{
    return "languages";
}

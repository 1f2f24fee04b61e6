#include "framework/toast/toastmodule.h"

using namespace loom::toast;

std::string ToastModule::moduleName() const
{
    return "toast";
}

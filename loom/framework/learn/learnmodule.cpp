#include "framework/learn/learnmodule.h"

using namespace loom::learn;

std::string LearnModule::moduleName() const
{
    return "learn";
}

#include "PluginProvider.h"

PluginProvider::Validator::~Validator() = default;
PluginProvider::~PluginProvider() = default;

bool PluginProvider::SupportsCustomPaths() const
{
    return false;
}

std::unique_ptr<PluginProvider::Validator> PluginProvider::MakeValidator() const
{
    return nullptr;
}

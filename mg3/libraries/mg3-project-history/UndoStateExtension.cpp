#include "UndoStateExtension.h"

UndoStateExtension::~UndoStateExtension() = default;

bool UndoStateExtension::AllowsUndoRedo(MarigoldProject&) const
{
    return true;
}

UndoStateExtensionRegistry::Factories& UndoStateExtensionRegistry::GetFactories()
{
    static Factories factories;
    return factories;
}

UndoStateExtensionRegistry::Entry::Entry(std::type_index type, Factory factory)
{
    GetFactories().try_emplace(type, std::move(factory));
}

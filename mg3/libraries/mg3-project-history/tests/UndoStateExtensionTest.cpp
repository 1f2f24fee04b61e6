#include "UndoStateExtension.h"

#include <gtest/gtest.h>

namespace {

struct FirstSnapshot final : UndoStateExtension
{
    void RestoreInto(MarigoldProject&) override { }
};

struct SecondSnapshot final : UndoStateExtension
{
    void RestoreInto(MarigoldProject&) override { }
};

std::shared_ptr<UndoStateExtension> MakeFirst(MarigoldProject&)
{
    return std::make_shared<FirstSnapshot>();
}

std::shared_ptr<UndoStateExtension> MakeNone(MarigoldProject&)
{
    return nullptr;
}

} // namespace

TEST(UndoStateExtensionRegistry, AFactoryIsRegisteredOncePerType)
{
    UndoStateExtensionRegistry::Entry first { typeid(FirstSnapshot), MakeFirst };
    // A second registration of the same type must not replace the first factory.
    UndoStateExtensionRegistry::Entry again { typeid(FirstSnapshot), MakeNone };
    UndoStateExtensionRegistry::Entry second { typeid(SecondSnapshot), MakeNone };

    auto& factories = UndoStateExtensionRegistry::GetFactories();
    ASSERT_EQ(factories.count(typeid(FirstSnapshot)), 1u);
    ASSERT_EQ(factories.count(typeid(SecondSnapshot)), 1u);
    using FactoryFunction = std::shared_ptr<UndoStateExtension> (*)(MarigoldProject&);
    auto* kept = factories.at(typeid(FirstSnapshot)).target<FactoryFunction>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, &MakeFirst);
}

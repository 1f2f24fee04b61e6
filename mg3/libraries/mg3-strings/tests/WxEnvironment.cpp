#include <gtest/gtest.h>

#include <wx/init.h>

namespace {
// The standard paths and locales need the base library initialised, as the application does.
class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WxEnvironment);
} // namespace

#include <gtest/gtest.h>

#include "framework/global/types/ret.h"

#include "logcapture.h"

using namespace loom;

TEST(RetTest, CodesDecideSuccessAndValidity)
{
    EXPECT_TRUE(Ret(true).success());
    EXPECT_EQ(Ret(false).code(), 1);
    EXPECT_FALSE(Ret(false).success());

    EXPECT_FALSE(Ret().valid());
    EXPECT_FALSE(Ret().success());
    EXPECT_FALSE(Ret(-1).valid());
    EXPECT_TRUE(Ret(0).valid());
    EXPECT_TRUE(Ret(407).valid());
    EXPECT_FALSE(Ret(407).success());
    EXPECT_EQ(Ret(Ret::Code::UpdateFirst).code(), 1700);
}

TEST(RetTest, Formatted)
{
    EXPECT_EQ(Ret(406, "x").formatted(), "[406] x");
    EXPECT_EQ(Ret(0).formatted(), "[0] ");
    EXPECT_EQ(Ret(-1, "undefined").formatted(), "[-1] undefined");

    Ret ret(5);
    ret.setText("changed");
    ret.setCode(7);
    EXPECT_EQ(ret.formatted(), "[7] changed");
}

TEST(RetTest, DataOfTheRightTypeIsReturned)
{
    Ret ret(503);
    ret.setData("status", 404);
    ret.setData("url", std::string("https://example.org"));

    EXPECT_EQ(ret.data<int>("status", 0), 404);
    EXPECT_EQ(ret.data<std::string>("url"), "https://example.org");

    const Ret copy = ret;
    EXPECT_EQ(copy.data<int>("status", 0), 404);
}

TEST(RetTest, MissingKeyGivesDefaultSilently)
{
    LogCapture log;
    EXPECT_EQ(Ret(0).data<int>("k", 5), 5);
    EXPECT_EQ(log.content(), "");
}

TEST(RetTest, TypeMismatchGivesDefaultAndReportsBothTypes)
{
    Ret ret(1);
    ret.setData("k", std::string("text"));

    LogCapture log;
    EXPECT_EQ(ret.data<int>("k", 5), 5);

    const std::string out = log.content();
    EXPECT_NE(out.find("ASSERT FAILED:"), std::string::npos) << out;
    EXPECT_NE(out.find("Ret::data<int>: type mismatch for key 'k', stored type is std::__cxx11::basic_string"),
        std::string::npos)
        << out;
}

TEST(RetValTest, HoldsValueOnlyOnSuccess)
{
    const RetVal<int> ok = RetVal<int>::make_ok(42);
    EXPECT_TRUE(ok.ret.success());
    EXPECT_EQ(ok.val, 42);

    const RetVal<std::string> failed = RetVal<std::string>::make_ret(Ret(401, "missing"));
    EXPECT_EQ(failed.ret.code(), 401);
    EXPECT_TRUE(failed.val.empty());
}

#include <gtest/gtest.h>

#include "framework/global/types/uri.h"

#include "logcapture.h"

using namespace loom;

TEST(UriTest, SchemeAndPath)
{
    const Uri uri(std::string("marigold://project/open?x=1"));
    EXPECT_EQ(uri.scheme(), "marigold");
    EXPECT_EQ(uri.path(), "project/open");
    EXPECT_EQ(uri.text(), "marigold://project/open");
    EXPECT_TRUE(uri.isValid());

    const Uri plain(std::string("plain/path?x=1"));
    EXPECT_EQ(plain.scheme(), "");
    EXPECT_EQ(plain.path(), "plain/path");
    EXPECT_FALSE(plain.isValid());

    EXPECT_EQ(Uri(std::string("a:")).path(), "");
    EXPECT_EQ(Uri(std::string("a:b")).path(), "");
    EXPECT_EQ(Uri(String(u"loom://devtools")).text(), "loom://devtools");
    EXPECT_EQ(Uri("loom", "other://x/y?z=1").text(), "loom://x/y");
    EXPECT_EQ(Uri("loom", "x/y?z=1").path(), "x/y");
}

TEST(UriQueryTest, ParsesTypedAndQuotedParams)
{
    const UriQuery q(std::string("loom://a/b?n=5&flag=true&off=false"));
    EXPECT_EQ(q.uri().path(), "a/b");
    EXPECT_EQ(q.params().at("n"), Val(std::string("5")));
    EXPECT_EQ(q.params().at("flag"), Val(true));
    EXPECT_EQ(q.params().at("off"), Val(false));

    const UriQuery quoted(std::string("loom://a?title='x&y=z'&k=v"));
    EXPECT_EQ(quoted.paramOr("title").toString(), "x&y=z");
    EXPECT_EQ(quoted.paramOr("k").toString(), "v");

    EXPECT_EQ(UriQuery(std::string("loom://a?t=''")).paramOr("t").toString(), "''");
    EXPECT_EQ(UriQuery(std::string("loom://a?k=1&k=2")).paramOr("k").toString(), "2");
    EXPECT_EQ(UriQuery(std::string("loom://a?x=1& k =2")).paramOr("k").toString(), "2");
    EXPECT_EQ(UriQuery(std::string("loom://a?x=1& k =2")).params().size(), 2u);
    EXPECT_TRUE(UriQuery(std::string("loom://a?")).params().empty());
}

TEST(UriQueryTest, ParamWithoutValueIsLoggedAndSkipped)
{
    LogCapture log;
    const UriQuery q(std::string("loom://a?x&y=1"));
    EXPECT_EQ(q.params().size(), 1u);
    EXPECT_EQ(q.paramOr("y").toString(), "1");
    EXPECT_NE(log.content().find("Invalid param: x, in uri: loom://a?x&y=1"), std::string::npos) << log.content();
}

TEST(UriQueryTest, TextListsParamsByName)
{
    UriQuery q(Uri(std::string("loom://dialog")));
    EXPECT_EQ(q.text(), "loom://dialog");

    q.putParam("title", Val(std::string("Hi")));
    q.putParam("modal", Val(true));
    q.putParam("title", Val(std::string("Hello")));
    EXPECT_EQ(q.text(), "loom://dialog?modal=true&title=Hello");

    const UriQuery copy = q.withParam("count", Val(3));
    EXPECT_FALSE(q.contains("count"));
    EXPECT_EQ(copy.text(), "loom://dialog?count=3&modal=true&title=Hello");
    EXPECT_NE(copy, q);
    EXPECT_EQ(q.withParams(copy.params()), copy);
    EXPECT_EQ(UriQuery(std::string("loom://dialog?modal=true&title=Hello")), q);
}

TEST(UriTest, PercentDecode)
{
    EXPECT_EQ(percentDecode("a%20b%"), "a b%");
    EXPECT_EQ(percentDecode("%C3%A4"), "\xC3\xA4");
    EXPECT_EQ(percentDecode("x%2"), "x%2");
    EXPECT_EQ(percentDecode("100%zz"), "100%zz");
}

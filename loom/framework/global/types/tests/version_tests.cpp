#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/global/types/version.h"

#include "logcapture.h"

using namespace loom;

namespace {
struct ParseCase
{
    const char* text;
    int major;
    int minor;
    int patch;
    const char* suffix;
    int suffixVersion;
    const char* printed;
};
} // namespace

TEST(VersionTest, ParsesAndPrints)
{
    const ParseCase cases[] = {
        { "4.0.2", 4, 0, 2, "", 0, "4.0.2" },
        { "4.1-alpha", 4, 1, 0, "alpha", 0, "4.1.0-alpha" },
        { "4.1.0-beta.2", 4, 1, 0, "beta", 2, "4.1.0-beta.2" },
        { "4.1.0-rc.x", 4, 1, 0, "rc", 0, "4.1.0-rc" },
        { "4.2.0-dev", 4, 2, 0, "dev", 0, "4.2.0-dev" },
        { "1.2.3.4", 1, 2, 3, "", 0, "1.2.3" },
        { "1.2.3.4.5", 1, 2, 3, "", 0, "1.2.3" },
        { "v4.0", 0, 0, 0, "", 0, "0.0.0" },
        { "4.0a", 0, 0, 0, "", 0, "0.0.0" },
        { "", 0, 0, 0, "", 0, "0.0.0" },
        { "4.0.0-", 4, 0, 0, "", 0, "4.0.0" },
        { "-beta", 0, 0, 0, "", 0, "0.0.0" },
        // An oversized component saturates instead of wrapping into a negative number.
        { "99999999999.1.0", 2147483647, 1, 0, "", 0, "2147483647.1.0" },
    };

    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Version v { std::string(c.text) };
        EXPECT_EQ(v.major(), c.major);
        EXPECT_EQ(v.minor(), c.minor);
        EXPECT_EQ(v.patch(), c.patch);
        EXPECT_EQ(v.suffix(), String(c.suffix));
        EXPECT_EQ(v.suffixVersion(), c.suffixVersion);
        EXPECT_EQ(v.stdText(), c.printed);
    }

    EXPECT_TRUE(Version(String(u"0.0.0-beta")).isNull());
    EXPECT_TRUE(Version(String(u"0.0.0-beta")).hasSuffix());
}

TEST(VersionTest, OrdersByNumbersThenSuffix)
{
    const auto v = [](const char* text) { return Version(std::string(text)); };

    EXPECT_TRUE(v("4.0.2") < v("4.1.0"));
    EXPECT_TRUE(v("4.1.0-beta") < v("4.1.0"));
    EXPECT_FALSE(v("4.1.0") < v("4.1.0-beta"));
    EXPECT_TRUE(v("4.1.0-alpha") < v("4.1.0-beta"));
    EXPECT_TRUE(v("4.1.0-dev") < v("4.1.0-alpha"));
    EXPECT_TRUE(v("4.1.0-beta") < v("4.1.0-rc"));
    EXPECT_TRUE(v("4.1.0-beta.1") < v("4.1.0-beta.2"));
    EXPECT_FALSE(v("4.1.0-beta") < v("4.1.0-beta"));
    EXPECT_TRUE(v("4.1.0-b") < v("4.1.0-rc"));

    EXPECT_TRUE(v("4.0.2") <= v("4.0.2"));
    EXPECT_TRUE(v("4.0.2") <= v("4.0.3"));
    EXPECT_FALSE(v("4.0.3") <= v("4.0.2"));
}

TEST(VersionTest, UnknownSuffixIsLoggedAndRanksBelowKnownOnes)
{
    LogCapture log;
    EXPECT_TRUE(Version(std::string("4.1.0-foo")) < Version(std::string("4.1.0-beta")));
    EXPECT_NE(log.content().find("Invalid version suffix; current foo, update beta"), std::string::npos)
        << log.content();
    EXPECT_FALSE(Version(std::string("4.1.0-beta")) < Version(std::string("4.1.0-foo")));
}

TEST(VersionTest, UnknownSuffixesGiveAStrictWeakOrdering)
{
    LogCapture log;
    std::vector<Version> versions;
    for (const char* text : { "4.1.0-zeta.2", "4.1.0-foo", "4.1.0-rc", "4.1.0-foo.3", "4.1.0-beta2", "4.1.0",
             "4.1.0-alpha", "4.1.0-zeta", "4.0.9-foo" }) {
        versions.emplace_back(std::string(text));
    }

    for (const Version& a : versions) {
        EXPECT_FALSE(a < a) << a.stdText();
        for (const Version& b : versions) {
            EXPECT_FALSE(a < b && b < a) << a.stdText() << " and " << b.stdText();
            for (const Version& c : versions) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c) << a.stdText() << " < " << b.stdText() << " < " << c.stdText();
                }
            }
        }
    }

    std::sort(versions.begin(), versions.end());
    std::vector<std::string> sorted;
    for (const Version& v : versions) {
        sorted.push_back(v.stdText());
    }
    const std::vector<std::string> expected = { "4.0.9-foo", "4.1.0-beta2", "4.1.0-foo", "4.1.0-foo.3", "4.1.0-zeta",
        "4.1.0-zeta.2", "4.1.0-alpha", "4.1.0-rc", "4.1.0" };
    EXPECT_EQ(sorted, expected);
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "framework/global/serialization/jsonnode.h"
#include "framework/global/types/tests/decimalcommalocale.h"
#include "framework/global/types/tests/logcapture.h"

using namespace loom;

namespace {
std::string compact(const JsonNode& node)
{
    std::string out;
    node.serialize(out, -1);
    return out;
}

std::string indented(const JsonNode& node)
{
    std::string out;
    node.serialize(out, 0);
    return out;
}

JsonNode number(double value)
{
    return JsonNode(value);
}
} // namespace

TEST(JsonNodeTests, CopiesAreDeepAndMovesLeaveNull)
{
    JsonNode object(JsonNode::ObjectKind);
    object.objectMembers()["list"] = JsonNode(JsonNode::ArrayKind);
    object.objectMembers()["list"].arrayItems().push_back(JsonNode(std::string("x")));

    JsonNode copy = object;
    copy.objectMembers()["list"].arrayItems()[0].stringValue() = "changed";
    EXPECT_EQ(object.objectMembers().at("list").arrayItems()[0].stringValue(), "x");

    JsonNode moved = std::move(copy);
    EXPECT_EQ(copy.kind(), JsonNode::NullKind);
    EXPECT_EQ(moved.objectMembers().at("list").arrayItems()[0].stringValue(), "changed");

    JsonNode& self = moved;
    moved = self;
    EXPECT_EQ(compact(moved), "{\"list\":[\"changed\"]}");

    // Assigning a member of a tree to the tree itself must not read freed memory.
    moved = moved.objectMembers().at("list");
    EXPECT_EQ(compact(moved), "[\"changed\"]");

    JsonNode a(true);
    JsonNode b(std::string("s"));
    a.swap(b);
    EXPECT_EQ(a.kind(), JsonNode::StringKind);
    EXPECT_TRUE(b.boolValue());
}

TEST(JsonNodeTests, NonFiniteNumbersAreRefused)
{
    JsonNode target(1.5);
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity() }) {
        try {
            target = JsonNode(bad);
            FAIL() << "no exception";
        } catch (const std::overflow_error& e) {
            EXPECT_STREQ(e.what(), "");
        }
        EXPECT_EQ(target.numberValue(), 1.5);
    }
    EXPECT_EQ(JsonNode(JsonNode::StringKind).stringValue(), "");
    EXPECT_TRUE(JsonNode(JsonNode::ArrayKind).arrayItems().empty());
    EXPECT_EQ(JsonNode(JsonNode::NullKind).kind(), JsonNode::NullKind);
}

TEST(JsonNodeTests, AccessOfAnotherKindIsCaughtAndHarmless)
{
    LogCapture log;
    const JsonNode constant(true);
    EXPECT_EQ(constant.stringValue(), "");
    EXPECT_TRUE(constant.arrayItems().empty());
    EXPECT_TRUE(constant.objectMembers().empty());
    EXPECT_EQ(constant.numberValue(), 0.0);
    EXPECT_NE(log.content().find("ASSERT FAILED:"), std::string::npos);

    // The mutable forms turn the node into an empty value of the kind asked for, never reinterpret the payload.
    JsonNode node(std::string("text"));
    node.arrayItems().push_back(JsonNode(1.0));
    EXPECT_EQ(node.kind(), JsonNode::ArrayKind);
    EXPECT_EQ(node.arrayItems().size(), 1u);
    node.numberValue() = 2.5;
    EXPECT_EQ(node.kind(), JsonNode::NumberKind);
    EXPECT_EQ(node.numberValue(), 2.5);
}

TEST(JsonNodeTests, Truthiness)
{
    EXPECT_FALSE(JsonNode().truthy());
    EXPECT_FALSE(JsonNode(false).truthy());
    EXPECT_TRUE(JsonNode(true).truthy());
    EXPECT_FALSE(number(0.0).truthy());
    EXPECT_FALSE(number(-0.0).truthy());
    EXPECT_TRUE(number(0.5).truthy());
    EXPECT_FALSE(JsonNode(std::string()).truthy());
    EXPECT_TRUE(JsonNode(std::string("0")).truthy());
    EXPECT_TRUE(JsonNode(JsonNode::ArrayKind).truthy());
    EXPECT_TRUE(JsonNode(JsonNode::ObjectKind).truthy());
}

TEST(JsonNodeTests, Layout)
{
    JsonNode root(JsonNode::ObjectKind);
    JsonNode& a = root.objectMembers()["a"] = JsonNode(JsonNode::ArrayKind);
    a.arrayItems().push_back(number(1));
    a.arrayItems().push_back(number(2));
    root.objectMembers()["b"] = JsonNode(JsonNode::ObjectKind);

    EXPECT_EQ(compact(root), "{\"a\":[1,2],\"b\":{}}");
    EXPECT_EQ(indented(root), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}\n");
    EXPECT_EQ(indented(number(5)), "5\n");
    EXPECT_EQ(compact(number(5)), "5");
    EXPECT_EQ(indented(JsonNode(JsonNode::ArrayKind)), "[]\n");
    EXPECT_EQ(compact(JsonNode()), "null");

    // Members are written in key byte order, whatever order they were added in.
    JsonNode keys(JsonNode::ObjectKind);
    for (const char* key : { "b", "a", "B", "ab", "\xC3\xA9" }) {
        keys.objectMembers()[key] = JsonNode(true);
    }
    EXPECT_EQ(compact(keys), "{\"B\":true,\"a\":true,\"ab\":true,\"b\":true,\"\xC3\xA9\":true}");
}

TEST(JsonNodeTests, StringEscapes)
{
    std::string out;
    appendJsonString(std::string("\x01\x7F/\"\\\b\f\n\r\t\x1F\xC3\xA9", 13) + std::string(1, '\0'), out);
    EXPECT_EQ(out, "\"\\u0001\\u007f\\/\\\"\\\\\\b\\f\\n\\r\\t\\u001f\xC3\xA9\\u0000\"");

    out.clear();
    appendJsonByte('a', out);
    appendJsonByte(0x0B, out);
    EXPECT_EQ(out, "a\\u000b");
}

TEST(JsonNodeTests, NumberTexts)
{
    struct Case
    {
        double value;
        std::string text;
    };
    const Case cases[] = {
        { 1.0, "1" },
        { -0.0, "0" },
        { 3000000000.0, "3000000000" },
        { -42.0, "-42" },
        { 0.5, "0.5" },
        { -2.75, "-2.75" },
        { 9007199254740991.0, "9007199254740991" },
        // Beyond six decimals nothing is lost: the shortest text that reads back as the same double.
        { 0.1234567, "0.1234567" },
        { 123.0000001, "123.0000001" },
        // Never an exponent: plain digits, still the shortest that read back exactly.
        { 1e-7, "0.0000001" },
        { -1e-7, "-0.0000001" },
        { 0.1, "0.1" },
        { 1.0 / 3.0, "0.3333333333333333" },
        { 9007199254740992.0, "9007199254740992" },
        { 1e20, "100000000000000000000" },
        { -1.5e22, "-15000000000000000000000" },
        { 1.25e-10, "0.000000000125" },
        { 12345678901234567890.0, "12345678901234567168" },
        { 5e-324, "0." + std::string(323, '0') + "5" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number(c.value).scalarText(), c.text) << c.value;
    }
    // The largest double: all 309 integer digits, exactly.
    const std::string largest = number(-std::numeric_limits<double>::max()).scalarText();
    EXPECT_EQ(largest.size(), 310u);
    EXPECT_EQ(largest.substr(0, 18), "-17976931348623157");
    EXPECT_EQ(JsonNode().scalarText(), "null");
    EXPECT_EQ(JsonNode(true).scalarText(), "true");
    EXPECT_EQ(JsonNode(false).scalarText(), "false");
}

TEST(JsonNodeTests, EveryNumberReadsBackExactly)
{
    std::mt19937_64 random(12345);
    std::uniform_int_distribution<uint64_t> bits;
    int checked = 0;
    while (checked < 20000) {
        const uint64_t pattern = bits(random);
        double value = 0;
        std::memcpy(&value, &pattern, sizeof(value));
        if (!std::isfinite(value)) {
            continue;
        }
        ++checked;
        const std::string text = number(value).scalarText();
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        JsonNode back;
        ASSERT_TRUE(parseJson(back, text.data(), text.data() + text.size())) << text;
        ASSERT_EQ(back.numberValue(), value) << text;
    }
}

// A user's desktop may run with a decimal comma: JSON numbers keep "." both ways and the locale stays.
TEST(JsonNodeTests, DecimalCommaLocaleChangesNoNumber)
{
    DecimalCommaLocale locale;
    REQUIRE_DECIMAL_COMMA(locale);
    const std::string before = DecimalCommaLocale::numericLocale();

    EXPECT_EQ(number(0.25).scalarText(), "0.25");
    const std::string text = "[0.5,-2.5e1]";
    JsonNode node;
    ASSERT_TRUE(parseJson(node, text.data(), text.data() + text.size()));
    EXPECT_EQ(node.arrayItems()[0].numberValue(), 0.5);
    EXPECT_EQ(node.arrayItems()[1].numberValue(), -25.0);
    EXPECT_EQ(compact(node), "[0.5,-25]");
    EXPECT_EQ(DecimalCommaLocale::numericLocale(), before);
}

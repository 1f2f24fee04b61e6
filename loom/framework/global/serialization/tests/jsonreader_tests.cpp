#include <gtest/gtest.h>

#include <memory>

#include "framework/global/serialization/jsonnode.h"

using namespace loom;

namespace {
struct Parsed
{
    bool ok = false;
    JsonNode node;
    std::string error;
};

std::string compact(const JsonNode& node)
{
    std::string out;
    node.serialize(out, -1);
    return out;
}

Parsed parse(const std::string& text)
{
    Parsed result;
    result.ok = parseJson(result.node, text.data(), text.data() + text.size(), &result.error);

    // Read into a document's data the tree lives in the data's arena: the same result, error and tree.
    auto data = std::make_shared<JsonData>();
    std::string dataError;
    EXPECT_EQ(parseJson(*data, text.data(), text.data() + text.size(), &dataError), result.ok) << text;
    EXPECT_EQ(dataError, result.error) << text;
    EXPECT_EQ(compact(*data), compact(result.node)) << text;
    return result;
}

std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}
} // namespace

TEST(JsonReaderTests, ReadsValues)
{
    struct Case
    {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        { " {\"b\": [1, 2.5, -3e2, true, false, null], \"a\": \"x\"} ",
            "{\"a\":\"x\",\"b\":[1,2.5,-300,true,false,null]}" },
        { "\"lone\"", "\"lone\"" },
        { "42", "42" },
        { "[]", "[]" },
        { "{ }", "{}" },
        { "[ [ ], { } ]", "[[],{}]" },
        // The text after the first complete value is not looked at.
        { "1 2", "1" },
        { "[1] x", "[1]" },
        { "nullx", "null" },
        // Wider than the JSON grammar: leading zeros, a trailing point, a point after the sign.
        { "0012", "12" },
        { "1.", "1" },
        { "-.5", "-0.5" },
        { "1E+2", "100" },
        { "1e-400", "0" },
        { "12345678901234567890", "12345678901234567168" },
        // A key given twice keeps the value read last.
        { "{\"a\":1,\"a\":2}", "{\"a\":2}" },
        { "{\"a\":[1],\"a\":{}}", "{\"a\":{}}" },
        { "\"\\u00e9\"", "\"\xC3\xA9\"" },
        { "\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\"" },
        { "\"\\u0000\"", "\"\\u0000\"" },
        { "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"" },
        { "\"\xC3\xA9\xFF\"", "\"\xC3\xA9\xFF\"" },
    };
    for (const Case& c : cases) {
        const Parsed result = parse(c.text);
        EXPECT_TRUE(result.ok) << c.text << " -> " << result.error;
        EXPECT_TRUE(result.error.empty());
        EXPECT_EQ(compact(result.node), c.written) << c.text;
    }
    EXPECT_EQ(parse("\"\\u0000\"").node.stringValue(), std::string(1, '\0'));
}

TEST(JsonReaderTests, ReportsTheFirstSyntaxError)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        { "", "syntax error at line 1 near: " },
        { " \n\t ", "syntax error at line 2 near: " },
        { "[1, 2 3]", "syntax error at line 1 near: 3]" },
        { "[1,]", "syntax error at line 1 near: ]" },
        { "{\"a\":1,}", "syntax error at line 1 near: }" },
        { "{\n\"a\": tru\n}", "syntax error at line 2 near: " },
        { "[1,\n2,\nx]", "syntax error at line 3 near: x]" },
        { "\"a\nb\"", "syntax error at line 1 near: " },
        { "\"a\tb\"", "syntax error at line 1 near: b\"" },
        { "\"a\\qb\"", "syntax error at line 1 near: b\"" },
        { "\"abc", "syntax error at line 1 near: " },
        { "\"\\u12G4\"", "syntax error at line 1 near: G4\"" },
        { "\"\\udc00\"", "syntax error at line 1 near: \"" },
        { "\"\\ud83d\"", "syntax error at line 1 near: \"" },
        { "\"\\ud83d\\u0041\"", "syntax error at line 1 near: \"" },
        { "\xEF\xBB\xBF{}", "syntax error at line 1 near: \xEF\xBB\xBF{}" },
        { "+1", "syntax error at line 1 near: +1" },
        { ".5", "syntax error at line 1 near: .5" },
        { "-", "syntax error at line 1 near: " },
        { "[1e]", "syntax error at line 1 near: ]" },
        { "1-2 ", "syntax error at line 1 near:  " },
        { "1.2.3", "syntax error at line 1 near: " },
        // Beyond the range of a double: an error at the number, never an infinity.
        { "[1e999, 2]", "syntax error at line 1 near: , 2]" },
        { "{\"a\" 1}", "syntax error at line 1 near: 1}" },
        { "{a:1}", "syntax error at line 1 near: a:1}" },
        { "[1 2]\nnext line", "syntax error at line 1 near: 2]" },
    };
    for (const Case& c : cases) {
        const Parsed result = parse(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }

    // Without an error pointer the result alone tells; a given error string is left alone on success.
    JsonNode node;
    const std::string bad = "[";
    EXPECT_FALSE(parseJson(node, bad.data(), bad.data() + bad.size()));
    std::string error = "kept";
    const std::string good = "1";
    EXPECT_TRUE(parseJson(node, good.data(), good.data() + good.size(), &error));
    EXPECT_EQ(error, "kept");
}

TEST(JsonReaderTests, NestingIsLimitedTo100Containers)
{
    EXPECT_TRUE(parse(nested(100, "[", "]")).ok);
    EXPECT_TRUE(parse(nested(100, "{\"k\":", "}")).ok);
    std::string mixed;
    for (int i = 0; i < 50; ++i) {
        mixed += "[{\"k\":";
    }
    mixed += "1";
    for (int i = 0; i < 50; ++i) {
        mixed += "}]";
    }
    EXPECT_TRUE(parse(mixed).ok);

    const Parsed arrays = parse(nested(101, "[", "]"));
    EXPECT_FALSE(arrays.ok);
    EXPECT_EQ(arrays.error, "syntax error at line 1 near: 1" + std::string(101, ']'));
    EXPECT_FALSE(parse(nested(101, "{\"k\":", "}")).ok);
    EXPECT_FALSE(parse("[" + mixed + "]").ok);

    // Sibling containers do not use up the budget.
    std::string siblings = "[";
    for (int i = 0; i < 1000; ++i) {
        siblings += i ? ",[[]]" : "[[]]";
    }
    siblings += "]";
    EXPECT_TRUE(parse(siblings).ok);
}

TEST(JsonReaderTests, FailureKeepsWhatWasRead)
{
    const Parsed result = parse("{\"a\":[1,2],\"b\":[3,x]}");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(compact(result.node), "{\"a\":[1,2],\"b\":[3,null]}");
}

TEST(JsonReaderTests, TextWithoutTerminatorOrWithNulBytes)
{
    // The reader stays inside the given range: the byte after it is never read.
    const std::string buffer = "[1,2]]";
    JsonNode node;
    std::string error;
    EXPECT_FALSE(parseJson(node, buffer.data(), buffer.data() + 4, &error));
    EXPECT_EQ(error, "syntax error at line 1 near: ");

    const std::string withNul("[\"a\",\0]", 7);
    EXPECT_FALSE(parseJson(node, withNul.data(), withNul.data() + withNul.size(), &error));
}

TEST(JsonReaderTests, InputCursor)
{
    const std::string text = " \n x";
    JsonInput in(text.data(), text.data() + text.size());
    in.skipSpace();
    EXPECT_EQ(in.line(), 2);
    EXPECT_EQ(in.next(), 'x');
    in.putBack();
    EXPECT_EQ(in.next(), 'x');
    EXPECT_EQ(in.next(), JsonInput::End);
    EXPECT_EQ(in.next(), JsonInput::End);

    const std::string word = "truth";
    JsonInput words(word.data(), word.data() + word.size());
    EXPECT_EQ(words.next(), 't');
    EXPECT_FALSE(words.matchRest("rue"));
    EXPECT_EQ(words.restOfLine(), "th");
}

// A tree read into a JsonData stays sound through everything its holders do with it: copies that outlive it,
// changes that add heap values to it and restructure it, another read into the same data, and moves of the data.
TEST(JsonReaderTests, DataReadTreeThroughChanges)
{
    const std::string text = "{\"list\":[{\"name\":\"a long enough string to leave small-string room\"},2,[3]],"
                             "\"obj\":{\"k\":\"v\"}}";
    auto data = std::make_shared<JsonData>();
    ASSERT_TRUE(parseJson(*data, text.data(), text.data() + text.size()));

    const JsonNode list = data->objectMembers().at("list");
    JsonNode::Object& members = data->objectMembers();
    members.insert_or_assign("added", JsonNode(std::string(40, 'h')));
    members["obj"] = JsonNode(JsonNode::ArrayKind);
    members["obj"].arrayItems().push_back(JsonNode(1.5));
    JsonNode::Array& items = members["list"].arrayItems();
    for (int i = 0; i < 100; ++i) {
        items.push_back(JsonNode(std::string("grown past the read size ") + std::to_string(i)));
    }
    items[1] = JsonNode(std::string("replaced"));
    items.erase(items.begin() + 2);
    EXPECT_EQ(items.size(), 102u);

    // A part of the tree becomes the whole of it.
    *data = std::move(members["list"]);
    ASSERT_EQ(data->kind(), JsonNode::ArrayKind);
    EXPECT_EQ(data->arrayItems()[0].objectMembers().at("name").stringValue(),
        "a long enough string to leave small-string room");
    EXPECT_EQ(data->arrayItems()[1].stringValue(), "replaced");

    // Moving the data moves its arena with it.
    JsonData moved(std::move(*data));
    data.reset();
    EXPECT_EQ(moved.arrayItems().back().stringValue(), "grown past the read size 99");
    JsonData assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.arrayItems().size(), 102u);

    // A read that never starts a value keeps the old one; one that does replaces it, arena and all.
    const std::string bad = "nope";
    std::string error;
    EXPECT_FALSE(parseJson(assigned, bad.data(), bad.data() + bad.size(), &error));
    EXPECT_EQ(assigned.arrayItems().size(), 102u);
    const std::string partial = "{\"x\":[1,";
    EXPECT_FALSE(parseJson(assigned, partial.data(), partial.data() + partial.size(), &error));
    EXPECT_EQ(compact(assigned), "{\"x\":[1,null]}");
    EXPECT_TRUE(parseJson(assigned, text.data(), text.data() + text.size()));

    // The copy taken at the start is the tree as it was read.
    EXPECT_EQ(compact(list), "[{\"name\":\"a long enough string to leave small-string room\"},2,[3]]");
    EXPECT_EQ(compact(JsonData(assigned)), compact(assigned));
}

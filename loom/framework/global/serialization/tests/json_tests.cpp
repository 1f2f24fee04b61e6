#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/global/serialization/json.h"

using namespace loom;

namespace {
ByteArray bytes(const std::string& text)
{
    return ByteArray(text.data(), text.size());
}

std::string compact(const JsonDoc& doc)
{
    const ByteArray out = doc.serialize(1);
    return std::string(out.constChar(), out.size());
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

TEST(JsonTests, CopiesShareUntilOneChanges)
{
    JsonItem first(1);
    JsonItem second = first;
    EXPECT_EQ(first.data(), second.data());
    second = 2;
    EXPECT_EQ(first.asInt(), 1);
    EXPECT_EQ(second.asInt(), 2);

    // A view taken from a document gets its own copy on its first change.
    std::string err;
    const JsonDoc doc = JsonDoc::parse(bytes("{\"a\":1}"), &err);
    ASSERT_TRUE(err.empty());
    JsonObject root = doc.rootObject();
    root.putString("b", "x");
    EXPECT_EQ(compact(doc), "{\"a\":1}");
    EXPECT_EQ(compact(JsonDoc(root)), "{\"a\":1,\"b\":\"x\"}");

    // Elements and members read out are independent of their container.
    JsonArray array { JsonItem(1), JsonItem("two") };
    JsonItem element = array.item(1);
    element = "changed";
    EXPECT_EQ(array.item(1).asStdString(), "two");
    JsonItem member = root.lookup("a");
    member = false;
    EXPECT_EQ(root.lookup("a").asInt(), 1);
}

TEST(JsonTests, ContainersStoreDeepCopiesAndTheirOwnSelves)
{
    JsonArray inner { JsonItem(1) };
    JsonObject object;
    object.putItem("list", inner);
    inner.push(2);
    EXPECT_EQ(JsonArray(object.lookup("list")).size(), 1u);

    // Pushing an array into itself appends a copy of what it held before.
    JsonArray self { JsonItem(1) };
    self.push(self);
    EXPECT_EQ(compact(JsonDoc(self)), "[1,[1]]");

    object["n"] = 3;
    object["s"] = String(u"\u00e9");
    JsonArray list(object.lookup("list"));
    list[0] = "x";
    list.resize(3);
    object["list"] = list;
    EXPECT_EQ(compact(JsonDoc(object)), "{\"list\":[\"x\",null,null],\"n\":3,\"s\":\"\xC3\xA9\"}");
    EXPECT_EQ(object.keyList(), (std::vector<std::string> { "list", "n", "s" }));
}

TEST(JsonTests, Conversions)
{
    struct Case
    {
        JsonItem item;
        int asInt;
        bool asBool;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { JsonItem(2.5), 3, true },
        { JsonItem(-2.5), -3, true },
        { JsonItem(2.4999), 2, true },
        { JsonItem("7"), 0, true },
        { JsonItem(0.0), 0, false },
        { JsonItem(-0.0), 0, false },
        { JsonItem(nan), 0, true },
        { JsonItem(""), 0, false },
        { JsonItem("0"), 0, true },
        { JsonItem(JsonArray()), 0, true },
        { JsonItem(), 0, false },
        { JsonItem(1e300), std::numeric_limits<int>::max(), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.item.asInt(), c.asInt) << c.item.asDouble();
        EXPECT_EQ(c.item.asBool(), c.asBool) << c.item.asDouble();
    }
    EXPECT_EQ(JsonItem(3).asString(), String());
    EXPECT_EQ(JsonItem(String(u"\u00e9")).asString(), String(u"\u00e9"));
    EXPECT_EQ(JsonItem(true).asStdString(), "");
}

TEST(JsonTests, KeysAreInByteOrder)
{
    JsonObject object;
    object.putInt("b", 1).putInt("a", 2).putInt("B", 3);
    EXPECT_EQ(object.keyList(), (std::vector<std::string> { "B", "a", "b" }));
    EXPECT_TRUE(object.hasKey("B"));
    EXPECT_FALSE(object.hasKey("c"));
    EXPECT_EQ(object.lookupOr("c", JsonItem(9)).asInt(), 9);

    // An object view over another kind behaves as an empty object when read.
    const JsonObject notObject(JsonItem(5));
    EXPECT_TRUE(notObject.isEmpty());
    EXPECT_TRUE(notObject.keyList().empty());
}

TEST(JsonTests, NonFiniteNumbersStayOutOfContainers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    JsonObject object;
    EXPECT_THROW(object.putDouble("k", nan), std::overflow_error);
    EXPECT_FALSE(object.hasKey("k"));
    EXPECT_THROW(object["k"] = inf, std::overflow_error);
    EXPECT_FALSE(object.hasKey("k"));

    JsonArray array { JsonItem(1) };
    EXPECT_THROW(array.push(inf), std::overflow_error);
    EXPECT_THROW(array.setDouble(0, nan), std::overflow_error);
    EXPECT_EQ(compact(JsonDoc(array)), "[1]");

    EXPECT_TRUE(std::isnan(JsonItem(nan).asDouble()));
    EXPECT_THROW(array.item(1), std::out_of_range);
}

TEST(JsonTests, ParseErrors)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        { "[1,\n2,\nx]", "syntax error at line 3 near: x]" },
        { "", "syntax error at line 1 near: " },
        { "[1, 2 3]", "syntax error at line 1 near: 3]" },
        // Nesting deeper than 100 containers is refused at the 101st.
        { nested(101, "[", "]"), "syntax error at line 1 near: " + nested(0, "", "") + std::string(101, ']') },
    };
    for (const Case& c : cases) {
        std::string err;
        JsonDoc::parse(bytes(c.text), &err);
        EXPECT_EQ(err, c.error) << c.text;
    }

    std::string err;
    const JsonDoc empty = JsonDoc::parse(ByteArray(), &err);
    EXPECT_FALSE(empty.isObject() || empty.isArray());
    EXPECT_TRUE(JsonItem(empty.data()).isNull());

    std::string objects;
    for (int i = 0; i < 101; ++i) {
        objects += "{\"k\":";
    }
    objects += "1" + std::string(101, '}');
    err.clear();
    JsonDoc::parse(bytes(objects), &err);
    EXPECT_EQ(err.rfind("syntax error at line 1 near: ", 0), 0u);

    err.clear();
    const JsonDoc deep = JsonDoc::parse(bytes(nested(100, "[", "]")), &err);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_TRUE(deep.isArray());

    // Words after the first value are not looked at; a failure still gives what was read before it.
    err.clear();
    EXPECT_TRUE(JsonDoc::parse(bytes("{\"a\":1} trailing"), &err).isObject());
    EXPECT_TRUE(err.empty());
    const JsonDoc partial = JsonDoc::parse(bytes("[1, 2, x"), &err);
    EXPECT_EQ(partial.rootArray().size(), 3u);
    EXPECT_EQ(partial.rootArray().item(1).asInt(), 2);
}

TEST(JsonTests, SerializeFormats)
{
    JsonObject object;
    JsonArray list { JsonItem(1), JsonItem(2) };
    object.putItem("a", list);
    object.putItem("b", JsonObject());
    const ByteArray indented = JsonDoc(object).serialize(0);
    EXPECT_EQ(
        std::string(indented.constChar(), indented.size()), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}\n");
    EXPECT_EQ(compact(JsonDoc(object)), "{\"a\":[1,2],\"b\":{}}");

    std::string err;
    const JsonDoc back = JsonDoc::parse(indented, &err);
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(compact(back), "{\"a\":[1,2],\"b\":{}}");
}

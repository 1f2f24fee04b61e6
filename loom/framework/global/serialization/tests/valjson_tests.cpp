#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QColor>

#include "framework/global/serialization/valjson.h"

using namespace loom;

TEST(ValJsonTests, EveryValueReadsBackEqual)
{
    Val retyped("true");
    retyped.setType(Val::Type::Bool);
    Val unknownTag(5);
    unknownTag.setType(static_cast<Val::Type>(42));
    Val typedEmpty;
    typedEmpty.setType(Val::Type::List);

    const Val values[] = {
        Val(),
        Val(true),
        Val(-7),
        Val(std::numeric_limits<int>::min()),
        Val(int64_t(9007199254740993)),
        Val(std::numeric_limits<int64_t>::min()),
        Val(0.1),
        Val(1e-7),
        Val(-0.0),
        Val(2.0),
        Val(std::numeric_limits<double>::infinity()),
        Val("t\xC3\xA9xt \"quoted\"\n"),
        Val(QColor(Qt::red)),
        Val(ValList()),
        Val(ValMap()),
        Val(ValList { Val(1), Val(1.0), Val(int64_t(1)), Val("1"), Val(ValList { Val(false) }) }),
        Val(ValMap { { "a", Val(1) }, { "b", Val(ValMap { { "c", Val(QColor(1, 2, 3)) } }) } }),
        retyped,
        unknownTag,
        typedEmpty,
    };
    for (const Val& value : values) {
        const std::string text = valToJson(value);
        bool ok = false;
        const Val back = valFromJson(text, &ok);
        EXPECT_TRUE(ok) << text;
        EXPECT_EQ(back, value) << text;
        EXPECT_EQ(back.storage().index(), value.storage().index()) << text;
        if (value.type() == Val::Type::Double) {
            EXPECT_EQ(std::signbit(back.toDouble()), std::signbit(value.toDouble())) << text;
        }
    }

    bool ok = false;
    const Val nan = valFromJson(valToJson(Val(std::numeric_limits<double>::quiet_NaN())), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

TEST(ValJsonTests, ListsAndMapsHaveAText)
{
    EXPECT_EQ(valToJson(Val(ValList { Val(true), Val(7) })), "[6,[[1,true],[2,7]]]");
    EXPECT_EQ(valToJson(Val(ValMap { { "k", Val("v") } })), "[7,{\"k\":[5,\"v\"]}]");
    EXPECT_EQ(valToJson(Val(0.1)), "[4,0.1]");
    EXPECT_EQ(valToJson(Val()), "[0]");
}

TEST(ValJsonTests, OtherTextIsRefused)
{
    for (const char* text :
        { "", "x", "5", "\"text\"", "[]", "[2]", "[2,1.5]", "[2,\"1\"]", "[2,3000000000]", "[3,5]", "[3,\"5x\"]",
            "[1,1]", "[6,{}]", "[7,[]]", "[6,[5]]", "[5,\"a\",9]", "[5,\"a\",1,2]", "[\"5\",\"a\"]", "[4,\"nan?\"]" }) {
        bool ok = true;
        EXPECT_EQ(valFromJson(text, &ok), Val()) << text;
        EXPECT_FALSE(ok) << text;
    }
}

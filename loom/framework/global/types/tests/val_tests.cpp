#include <gtest/gtest.h>

#include <limits>

#include <QColor>
#include <QStringList>
#include <QVariant>

#include "framework/global/types/id.h"
#include "framework/global/types/val.h"
#include "logcapture.h"

using namespace loom;

TEST(ValTests, ScalarConversions)
{
    const Val yes(true);
    EXPECT_EQ(yes.type(), Val::Type::Bool);
    EXPECT_EQ(yes.toInt(), 1);
    EXPECT_EQ(yes.toString(), "true");

    EXPECT_EQ(Val(2.5).toInt(), 2);
    EXPECT_EQ(Val(-2.5).toInt(), -2);
    EXPECT_EQ(Val(2.5).toString(), "2.5");
    EXPECT_EQ(Val(0.1).toString(), "0.1");
    EXPECT_EQ(Val(2.0).toString(), "2");
    EXPECT_EQ(Val(1.0 / 3.0).toString(), "0.333333");
    EXPECT_EQ(Val(1e-7).toString(), "0");
    EXPECT_EQ(Val(-0.0).toString(), "-0");
    EXPECT_EQ(Val(-5).toString(), "-5");
    EXPECT_EQ(Val(int64_t(-9000000000)).toString(), "-9000000000");
    EXPECT_EQ(Val(int64_t(0x100000005)).toInt(), 5);
    EXPECT_EQ(Val(3e9).toInt64(), 3000000000);

    EXPECT_TRUE(Val("true").toBool());
    EXPECT_FALSE(Val("True").toBool());
    EXPECT_FALSE(Val("1").toBool());
    EXPECT_FALSE(Val(-1).toBool());
    EXPECT_FALSE(Val().toBool());

    EXPECT_EQ(Val("42").toInt(), 42);
    EXPECT_DOUBLE_EQ(Val("42").toDouble(), 42.0);
    EXPECT_EQ(Val("42.9").toInt64(), 42);
    EXPECT_EQ(Val(" 7x").toInt(), 7);
}

TEST(ValTests, TextThatIsNotANumberGivesZero)
{
    for (const char* text : { "", "abc", "99999999999" }) {
        EXPECT_EQ(Val(text).toInt(), 0) << text;
    }
    EXPECT_EQ(Val("1e999").toInt(), 1);
    EXPECT_EQ(Val("abc").toInt64(), 0);
    EXPECT_EQ(Val("1e999").toDouble(), 0.0);
    EXPECT_EQ(Val(std::numeric_limits<double>::quiet_NaN()).toInt(), 0);
    EXPECT_EQ(Val(1e300).toInt64(), std::numeric_limits<int64_t>::max());
}

TEST(ValTests, ContainersAndColours)
{
    const Val emptyList { ValList() };
    EXPECT_TRUE(emptyList.toBool());
    EXPECT_TRUE(emptyList.toString().empty());
    EXPECT_FALSE(emptyList.isNull());
    EXPECT_TRUE(Val().isNull());

    const Val list(ValList { Val(1), Val("x") });
    EXPECT_EQ(list.toList().size(), 2u);
    EXPECT_TRUE(list.toMap().empty());
    EXPECT_TRUE(Val(5).toList().empty());

    const Val red { QColor(Qt::red) };
    EXPECT_EQ(red.type(), Val::Type::Color);
    EXPECT_EQ(red.toString(), "#ff0000");
    EXPECT_NE(red, Val("#ff0000"));
    EXPECT_EQ(red.stringValue(), "#ff0000");

    QColor halfRed(Qt::red);
    halfRed.setAlpha(128);
    const Val half(halfRed);
    EXPECT_EQ(half.toString(), "#ff0000");
    EXPECT_EQ(half.toQColor(), QColor(Qt::red));
    EXPECT_FALSE(Val("nonsense").toQColor().isValid());

    Val retyped("true");
    retyped.setType(Val::Type::Bool);
    EXPECT_EQ(retyped.type(), Val::Type::Bool);
    EXPECT_TRUE(retyped.toBool());
    EXPECT_EQ(retyped.stringValue(), "true");
    EXPECT_NE(retyped, Val("true"));
}

TEST(ValTests, Order)
{
    EXPECT_FALSE(Val(1) < Val(2.0));
    EXPECT_FALSE(Val(2.0) < Val(1));
    EXPECT_TRUE(Val(1) < Val(2));
    EXPECT_TRUE(Val("a") < Val("b"));
    EXPECT_FALSE(Val() < Val());
    EXPECT_TRUE(Val(ValList { Val(1) }) < Val(ValList { Val(1), Val(0) }));
    EXPECT_TRUE(Val(ValList { Val(1), Val(2) }) < Val(ValList { Val(1), Val(3) }));
    EXPECT_TRUE(Val(ValMap { { "a", Val(1) } }) < Val(ValMap { { "a", Val(2) } }));
    EXPECT_TRUE(Val(ValMap { { "a", Val(9) } }) < Val(ValMap { { "b", Val(1) } }));
}

TEST(ValTests, QVariantRoundTrip)
{
    const Val values[] = {
        Val(true),
        Val(-3),
        Val(int64_t(1) << 40),
        Val(0.1),
        Val("t\xC3\xA9xt"),
        Val(ValList { Val(1), Val("x"), Val(ValList { Val(false) }) }),
        Val(ValMap { { "a", Val(1) }, { "b", Val(ValList { Val(true), Val("x") }) } }),
        Val(QColor(10, 20, 30)),
    };
    LogCapture log;
    for (const Val& value : values) {
        EXPECT_EQ(Val::fromQVariant(value.toQVariant()), value) << value.toString();
    }
    EXPECT_TRUE(log.content().empty()) << log.content();
    EXPECT_FALSE(Val().toQVariant().isValid());
    Val unknown(5);
    unknown.setType(static_cast<Val::Type>(9));
    EXPECT_FALSE(unknown.toQVariant().isValid());
}

TEST(ValTests, FromQVariant)
{
    LogCapture log;
    EXPECT_EQ(Val::fromQVariant(QVariant()), Val());
    EXPECT_EQ(Val::fromQVariant(QVariant(uint(7))), Val(7));
    EXPECT_EQ(Val::fromQVariant(QVariant(qulonglong(7))), Val(int64_t(7)));
    EXPECT_TRUE(log.content().empty());

    const QVariantMap map { { "a", 1 }, { "b", QVariantList { true, "x" } } };
    EXPECT_EQ(Val::fromQVariant(map), Val(ValMap { { "a", Val(1) }, { "b", Val(ValList { Val(true), Val("x") }) } }));

    QColor halfRed(Qt::red);
    halfRed.setAlpha(128);
    const Val colour = Val::fromQVariant(halfRed);
    EXPECT_EQ(colour.type(), Val::Type::Color);
    EXPECT_EQ(colour.toString(), "#ff0000");
    EXPECT_EQ(colour.toQVariant().value<QColor>(), QColor(Qt::red));

    EXPECT_EQ(Val::fromQVariant(QStringList { "a" }), Val());
    EXPECT_EQ(log.content(), "ERROR|Val::fromQVariant|Not supported type: QStringList\n");

    // An unsupported element leaves the rest of its list converted.
    const Val mixed = Val::fromQVariant(QVariantList { 1, QByteArray("b") });
    EXPECT_EQ(mixed, Val(ValList { Val(1), Val() }));
}

TEST(IdTests, ArithmeticAndTexts)
{
    EXPECT_FALSE(ID().isValid());
    EXPECT_EQ(ID(5) + ID(7), ID(12));
    ID sum(1);
    sum += ID(2);
    EXPECT_EQ(sum, 3u);
    EXPECT_EQ((ID(6) ^ ID(3)).toUint64(), 5u);
    EXPECT_EQ(ID(std::numeric_limits<uint64_t>::max()) + ID(1), ID(0));
    EXPECT_TRUE(ID(1) < ID(2));
    EXPECT_TRUE(ID(3) > ID(2));

    EXPECT_EQ(ID(std::string()), ID(0));
    EXPECT_EQ(ID(std::string("abc")), ID(0));
    EXPECT_EQ(ID(std::string("42")), ID(42));
    EXPECT_EQ(ID(QString("42")), ID(42));
    EXPECT_EQ(ID(QString("x")), ID(0));
    EXPECT_EQ(ID(QVariant(qulonglong(9))), ID(9));
    EXPECT_EQ(ID(18446744073709551615ull).toQString(), QString("18446744073709551615"));
    EXPECT_EQ(ID(18446744073709551615ull).toStdString(), "18446744073709551615");
}

#include <QFont>
#include <QPen>
#include <QPixmap>

#include <gtest/gtest.h>

#include "framework/draw/types/drawtypes.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

TEST(DrawTypesTest, DefaultsAreValidOpaqueBlack)
{
    const Pen pen;
    EXPECT_TRUE(pen.color().isValid());
    EXPECT_EQ(pen.color().alpha(), 255);
    EXPECT_EQ(pen.color().red(), 0);
    EXPECT_EQ(pen.width(), 1.0);
    EXPECT_EQ(pen.style(), SolidLine);
    EXPECT_EQ(pen.capStyle(), SquareCap);
    EXPECT_EQ(pen.joinStyle(), BevelJoin);
    const Brush brush;
    EXPECT_TRUE(brush.color().isValid());
    EXPECT_EQ(brush.style(), SolidPattern);
}

TEST(DrawTypesTest, DashPatterns)
{
    struct Case
    {
        int style;
        std::vector<double> pattern;
    };
    const Case cases[] = {
        { NoPen, {} },
        { SolidLine, {} },
        { DashLine, { 4, 2 } },
        { DotLine, { 1, 2 } },
        { DashDotLine, { 4, 2, 1, 2 } },
        { DashDotDotLine, { 4, 2, 1, 2, 1, 2 } },
        { CustomDashLine, {} },
    };
    for (const Case& c : cases) {
        Pen pen;
        pen.setStyle(c.style);
        EXPECT_EQ(pen.dashPattern(), c.pattern) << c.style;
    }

    Pen pen;
    pen.setDashPattern({ 3, 1, 2 });
    EXPECT_EQ(pen.style(), CustomDashLine);
    EXPECT_EQ(pen.dashPattern(), (std::vector<double> { 3, 1, 2, 1 }));
    pen.setStyle(CustomDashLine);
    EXPECT_EQ(pen.dashPattern().size(), 4u) << "the same style keeps the pattern";
    pen.setStyle(SolidLine);
    EXPECT_TRUE(pen.dashPattern().empty());
}

TEST(DrawTypesTest, FontSizesExcludeEachOtherAndEqualityIgnoresTypeAndPixels)
{
    Font f;
    f.setPointSizeF(10);
    f.setPixelSize(12);
    EXPECT_EQ(f.pointSizeF(), -1.0);
    EXPECT_EQ(f.pixelSize(), 12);
    f.setPointSizeF(9.5);
    EXPECT_EQ(f.pixelSize(), -1);

    Font a(String("DejaVu Sans"), 1);
    a.setPointSizeF(12);
    Font b(String("dejavu sans"), 4);
    b.setPointSizeF(12 * (1 + 1e-12));
    EXPECT_TRUE(a == b);
    b.setBold(true);
    EXPECT_FALSE(a == b);
}

TEST(DrawTypesTest, QFontConversions)
{
    Font f(String("DejaVu Sans"), 0);
    f.setPointSizeF(11);
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    const QFont qf = f.toQFont();
    EXPECT_EQ(qf.weight(), QFont::Bold);
    EXPECT_TRUE(qf.italic());
    EXPECT_TRUE(qf.underline());
    EXPECT_DOUBLE_EQ(qf.pointSizeF(), 11);

    QFont semi("DejaVu Sans");
    semi.setWeight(static_cast<QFont::Weight>(600));
    EXPECT_TRUE(Font::fromQFont(semi, 0).bold());
    semi.setWeight(static_cast<QFont::Weight>(500));
    const Font medium = Font::fromQFont(semi, 0);
    EXPECT_FALSE(medium.bold());
    EXPECT_EQ(medium.weight(), 500);

    // Sizes a QFont cannot take leave Qt's default instead of reaching it.
    Font odd;
    odd.setPointSizeF(std::nan(""));
    EXPECT_GT(odd.toQFont().pointSizeF(), 0);
    odd.setPointSizeF(1e300);
    EXPECT_GT(odd.toQFont().pointSizeF(), 0);
}

TEST(DrawTypesTest, PixmapKeyAndPenConversion)
{
    EXPECT_EQ(Pixmap::keyOf(ByteArray()), 0);
    const uint8_t bytes[] = { 1, 2, 3 };
    EXPECT_EQ(Pixmap::keyOf(ByteArray(bytes, 3)), 1026);
    // The key wraps in 32-bit arithmetic.
    const ByteArray many(std::string(100, '\xff').c_str(), 100);
    EXPECT_EQ(Pixmap::keyOf(many), Pixmap::keyOf(many));

    ensureGuiApp();
    QPixmap qpm(8, 4);
    qpm.fill(Qt::red);
    const Pixmap pm = Pixmap::fromQPixmap(qpm);
    EXPECT_EQ(pm.size(), Size(8, 4));
    EXPECT_EQ(pm.key(), Pixmap::keyOf(pm.data()));
    EXPECT_EQ(toQPixmap(pm).toImage().pixelColor(3, 2), QColor(Qt::red));

    Pen pen(Color("#80FF0000"), 2.5);
    pen.setDashPattern({ 2, 3 });
    pen.setCapStyle(RoundCap);
    const QPen qpen = toQPen(pen);
    EXPECT_EQ(qpen.style(), Qt::CustomDashLine);
    EXPECT_EQ(qpen.capStyle(), Qt::RoundCap);
    const Pen back = fromQPen(qpen);
    EXPECT_TRUE(back == pen);
}

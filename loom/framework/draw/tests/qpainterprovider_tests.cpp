#include <QBuffer>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "framework/draw/internal/qimageprovider.h"
#include "framework/draw/qpainterprovider.h"
#include "framework/global/io/buffer.h"
#include "framework/global/tests/memlog.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
Pixmap solidPng(int w, int h, Qt::GlobalColor color)
{
    QPixmap qpm(w, h);
    qpm.fill(color);
    return Pixmap::fromQPixmap(qpm);
}

class QPainterProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureGuiApp(); }
};
} // namespace

TEST_F(QPainterProviderTest, CachedStateAndReadBack)
{
    QImage image = blankImage(40, 40, 96);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 3));
    QPainterProvider provider(&painter);
    EXPECT_EQ(provider.pen().width(), 3.0) << "an active painter is read at construction";
    EXPECT_EQ(provider.pen().color().red(), 255);

    Pen blue(Color("#0000FF"), 5);
    provider.save();
    provider.setPen(blue);
    EXPECT_EQ(provider.pen().width(), 5.0);
    provider.restore();
    EXPECT_EQ(provider.pen().width(), 3.0);
    EXPECT_EQ(provider.pen().color().red(), 255);

    provider.setPen(blue);
    provider.setNoPen();
    EXPECT_EQ(provider.pen().style(), NoPen);
    EXPECT_EQ(provider.pen().width(), 1.0);
    EXPECT_EQ(provider.pen().color().blue(), 0);
    EXPECT_DOUBLE_EQ(provider.dpi(), 96.0);
    painter.end();
}

TEST_F(QPainterProviderTest, FontsDifferingOnlyInPixelSizeReachThePainter)
{
    auto pixmap = std::make_shared<Pixmap>(solidPng(10, 10, Qt::white));
    QImagePainterProvider provider(pixmap);
    Font small(String("DejaVu Sans"), 0);
    small.setPixelSize(10);
    provider.setFont(small);
    Font large = small;
    large.setPixelSize(30);
    provider.setFont(large);
    EXPECT_EQ(provider.font().pixelSize(), 30);

    QImage image = blankImage(200, 60, 96);
    QPainter painter(&image);
    QPainterProvider direct(&painter);
    direct.setFont(small);
    direct.setFont(large);
    EXPECT_EQ(painter.font().pixelSize(), 30);
    painter.end();
}

TEST_F(QPainterProviderTest, MaskAndClip)
{
    QImage image = blankImage(20, 20, 96);
    QPainter painter(&image);
    QPainterProvider provider(&painter);
    provider.setMask(RectF(0, 0, 20, 20), { RectF(0, 0, 10, 20) });
    EXPECT_TRUE(provider.hasClipping());
    provider.setBrush(Brush(Color("#000000")));
    provider.setNoPen();
    PainterPath all;
    all.addRect(RectF(0, 0, 20, 20));
    provider.drawPath(all);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::black));
    provider.setMask(RectF(0, 0, 20, 20), {});
    EXPECT_FALSE(provider.hasClipping());
    painter.end();
}

TEST_F(QPainterProviderTest, PixmapsWithCollidingKeysDrawTheirOwnPictures)
{
    const Pixmap red = solidPng(4, 4, Qt::red);
    Pixmap green = solidPng(4, 4, Qt::green);
    green.setKey(red.key());
    Pixmap broken(Size(4, 4), ByteArray("not an image"));
    broken.setKey(red.key() + 1);
    Pixmap blue = solidPng(4, 4, Qt::blue);
    blue.setKey(broken.key());

    QImage image = blankImage(16, 4, 96);
    QPainter painter(&image);
    QPainterProvider provider(&painter);
    provider.drawPixmap(PointF(0, 0), red);
    provider.drawPixmap(PointF(4, 0), green);
    provider.drawPixmap(PointF(8, 0), broken);
    provider.drawPixmap(PointF(12, 0), blue);
    painter.end();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(9, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(13, 1), QColor(Qt::blue)) << "a failed decode is not kept under its key";
}

TEST_F(QPainterProviderTest, ImagePainterWritesBackAtEveryEnd)
{
    QImageProvider images;
    std::shared_ptr<Pixmap> pixmap = images.createPixmap(10, 10, 3780, Color("#FFFFFF"));
    ASSERT_EQ(pixmap->size(), Size(10, 10));
    IPaintProviderPtr provider = images.createPainterProvider(pixmap);
    provider->setNoPen();
    provider->setBrush(Brush(Color("#FF0000")));
    PainterPath left;
    left.addRect(RectF(0, 0, 5, 10));
    provider->drawPath(left);
    EXPECT_TRUE(provider->endTarget(true));
    const int firstKey = pixmap->key();
    EXPECT_EQ(toQPixmap(*pixmap).toImage().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(toQPixmap(*pixmap).toImage().pixelColor(7, 2), QColor(Qt::white));

    PainterPath right;
    right.addRect(RectF(5, 0, 5, 10));
    provider->drawPath(right);
    EXPECT_TRUE(provider->endTarget(false));
    EXPECT_NE(pixmap->key(), firstKey);
    EXPECT_EQ(toQPixmap(*pixmap).toImage().pixelColor(7, 2), QColor(Qt::red));
}

TEST_F(QPainterProviderTest, ImageProviderOperations)
{
    QImageProvider images;
    const std::shared_ptr<Pixmap> made = images.createPixmap(100, 50, 3780, Color("#00FF00"));
    EXPECT_EQ(images.scaled(*made, Size(30, 30)).size(), Size(30, 30));

    const std::shared_ptr<Pixmap> loaded = images.load(made->data());
    EXPECT_EQ(loaded->size(), Size(100, 50));
    const std::shared_ptr<Pixmap> garbage = images.load(ByteArray("garbage"));
    EXPECT_EQ(garbage->size(), Size(0, 0));
    EXPECT_TRUE(garbage->data().isEmpty());
    EXPECT_EQ(images.createPixmap(-1, 5, 0, Color("#000000"))->size(), Size(0, 0));

    io::Buffer buffer;
    buffer.open(io::IODevice::WriteOnly);
    images.saveAsPng(made, &buffer);
    const ByteArray png = buffer.data();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.constChar() + 1, 3), "PNG");
}

TEST_F(QPainterProviderTest, TextTooLargeForAnyScreenIsSkipped)
{
    QImage image = blankImage(48, 32, 96);
    QPainter painter(&image);
    QPainterProvider provider(&painter);
    Font font(String("DejaVu Sans"), 0);
    font.setPointSizeF(8);
    provider.setFont(font);
    provider.setPen(Pen(Color("#000000")));
    MemLog log;
    // A huge shear keeps the determinant at 1: Qt's glyph cache would take the glyphs as small.
    provider.setTransform(Transform(1, 2147483.647, 0, 1, 5, 0));
    provider.drawText(RectF(2, 2, 40, 20), 0x84, 0x1000, String("Mari"));
    provider.drawText(PointF(2, 20), String("Mari"));
    provider.drawChar(PointF(2, 20), U'M');
    EXPECT_TRUE(log.contains("too large to draw"));

    painter.end();
    EXPECT_FALSE(hasInk(image));

    // Ordinary text is drawn.
    QImage plain = blankImage(48, 32, 96);
    QPainter plainPainter(&plain);
    QPainterProvider plainProvider(&plainPainter);
    font.setPointSizeF(12);
    plainProvider.setFont(font);
    plainProvider.drawText(PointF(2, 20), String("Mari"));
    plainPainter.end();
    EXPECT_TRUE(hasInk(plain));
}

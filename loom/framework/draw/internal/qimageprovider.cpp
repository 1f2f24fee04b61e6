#include "qimageprovider.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include "framework/draw/qpainterprovider.h"

using namespace loom;
using namespace loom::draw;

namespace {
// Qt refuses images this large anyway; asking it first would only print warnings.
constexpr int MAX_SIDE = 32768;
} // namespace

std::shared_ptr<Pixmap> QImageProvider::load(const ByteArray& data) const
{
    QImage image;
    image.loadFromData(data.constData(), static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)));
    if (image.isNull()) {
        return std::make_shared<Pixmap>();
    }
    return std::make_shared<Pixmap>(Pixmap::fromQPixmap(QPixmap::fromImage(image)));
}

std::shared_ptr<Pixmap> QImageProvider::createPixmap(int width, int height, int dpm, const Color& color) const
{
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        return std::make_shared<Pixmap>();
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(color.toQColor());
    return std::make_shared<Pixmap>(Pixmap::fromQPixmap(QPixmap::fromImage(image)));
}

Pixmap QImageProvider::scaled(const Pixmap& origin, const Size& s) const
{
    const QPixmap source = toQPixmap(origin);
    return Pixmap::fromQPixmap(source.scaled(s.toQSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

IPaintProviderPtr QImageProvider::createPainterProvider(std::shared_ptr<Pixmap> pixmap) const
{
    return std::make_shared<QImagePainterProvider>(pixmap);
}

void QImageProvider::saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device) const
{
    if (!px || !device) {
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    toQPixmap(*px).save(&buffer, "PNG");
    device->write(bytes);
}

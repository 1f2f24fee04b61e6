#pragma once

#include "framework/draw/iimageprovider.h"

namespace loom::draw {
class QImageProvider : public IImageProvider
{
public:
    std::shared_ptr<Pixmap> load(const ByteArray& data) const override;
    std::shared_ptr<Pixmap> createPixmap(int width, int height, int dpm, const Color& color) const override;
    Pixmap scaled(const Pixmap& origin, const Size& s) const override;
    IPaintProviderPtr createPainterProvider(std::shared_ptr<Pixmap> pixmap) const override;
    void saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device) const override;
};
} // namespace loom::draw

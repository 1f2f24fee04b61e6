#pragma once

#include <memory>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/iodevice.h"
#include "framework/global/types/bytearray.h"
#include "framework/global/types/color.h"

#include "ipaintprovider.h"
#include "types/drawtypes.h"

namespace loom::draw {
// Makes, scales, paints on and saves Pixmaps with Qt's image classes.
class IImageProvider : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IImageProvider)

public:
    ~IImageProvider() override = default;

    // Bytes that are no image give a 0 x 0 Pixmap without bytes.
    virtual std::shared_ptr<Pixmap> load(const ByteArray& data) const = 0;
    virtual std::shared_ptr<Pixmap> createPixmap(int width, int height, int dpm, const Color& color) const = 0;
    virtual Pixmap scaled(const Pixmap& origin, const Size& s) const = 0;
    virtual IPaintProviderPtr createPainterProvider(std::shared_ptr<Pixmap> pixmap) const = 0;
    virtual void saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device) const = 0;
};
} // namespace loom::draw

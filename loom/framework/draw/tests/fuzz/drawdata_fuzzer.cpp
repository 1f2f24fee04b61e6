// Any bytes as draw data JSON: read, replay on a small image, write again and read what was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "brio/logger/logger.h"

#include "framework/draw/painter.h"
#include "framework/draw/utils/drawdatajson.h"

using namespace loom;
using namespace loom::draw;

// The fuzz runner passes no suppression file: fontconfig keeps caches that Qt's first font lookups fill and
// never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every damaged input is logged; thousands of lines a second would only slow the fuzzer down.
    brio::logger::loggerInstance()->setLevel(brio::logger::Off);
    brio::logger::loggerInstance()->clearDests();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "loom_drawdata_fuzzer";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RetVal<DrawDataPtr> read = DrawDataJson::fromJson(ByteArray(data, size));
    if (!read.ret) {
        return 0;
    }
    if (!read.val) {
        __builtin_trap(); // success without a drawing
    }
    QImage image(48, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        Painter painter(&image, "fuzz");
        paintData(&painter, read.val);
        painter.end();
    }
    const ByteArray written = DrawDataJson::toJson(read.val, false);
    const RetVal<DrawDataPtr> again = DrawDataJson::fromJson(written);
    if (!again.ret) {
        __builtin_trap(); // what was written must read back
    }
    DrawDataJson::diffFromJson(ByteArray(data, size));
    return 0;
}

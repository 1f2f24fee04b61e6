// Painting, recording, draw data files and text measuring, each beside its peer in the same run.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <cairo.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include "PeerProcess.h"
#include "benchtable.h"

#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "framework/draw/bufferedpaintprovider.h"
#include "framework/draw/internal/fontsdatabase.h"
#include "framework/draw/internal/fontsengine.h"
#include "framework/draw/internal/qfontprovider.h"
#include "framework/draw/painter.h"
#include "framework/draw/utils/drawdatajson.h"
#include "framework/draw/utils/drawdatarw.h"
#include "framework/global/globalmodule.h"

using namespace loom;
using namespace loom::draw;

namespace {
[[maybe_unused]] const bool compared
    = mgbench::Compare("draw: scene into 1920x1080, Painter / QPainter", "BM_Scene_Painter", "BM_Scene_QPainter", 1.15)
    // A rasteriser of another design, shown for reference; the target is the QPainter row's.
    && mgbench::Compare("draw: scene into 1920x1080, Painter / cairo", "BM_Scene_Painter", "BM_Scene_Cairo", 1.15)
    // The peer is the frame budget itself: a run that takes exactly 16 ms.
    && mgbench::Compare("draw: track-view frame / 16 ms budget", "BM_TrackFrame_Painter", "BM_FrameBudget16ms")
    && mgbench::Compare(
        "draw: track-view frame, Painter / QPainter", "BM_TrackFrame_Painter", "BM_TrackFrame_QPainter", 1.15)
    // Recording keeps every call as data and replay paints it all again, so up to 1.5x is accepted.
    && mgbench::Compare("draw: scene recorded and replayed / painted", "BM_Scene_RecordReplay", "BM_Scene_Painter", 1.5)
    && mgbench::Compare(
        "draw: write and read a 50 MB drawing / jq -c .", "BM_DrawDataFile_WriteRead", "BM_DrawDataFile_Jq")
    && mgbench::Compare(
        "draw: 100,000 advances, fonts engine / hb-shape", "BM_Advance_FontsEngine", "BM_Advance_HbShape")
    && mgbench::Compare(
        "draw: 100,000 advances, Qt provider / hb-shape", "BM_Advance_QtProvider", "BM_Advance_HbShape");

constexpr int W = 1920;
constexpr int H = 1080;

struct Scene
{
    std::vector<LineF> lines;
    std::vector<RectF> ellipses;
    std::vector<RectF> rounded;
    std::vector<PointF> labels;
};

const Scene& scene()
{
    static const Scene s = [] {
        Scene sc;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> x(0, W);
        std::uniform_real_distribution<double> y(0, H);
        std::uniform_real_distribution<double> len(-40, 40);
        std::uniform_real_distribution<double> size(4, 60);
        for (int i = 0; i < 100000; ++i) {
            const double x0 = x(rng);
            const double y0 = y(rng);
            sc.lines.emplace_back(x0, y0, x0 + len(rng), y0 + len(rng));
        }
        for (int i = 0; i < 10000; ++i) {
            sc.ellipses.emplace_back(x(rng), y(rng), size(rng), size(rng));
            sc.rounded.emplace_back(x(rng), y(rng), size(rng), size(rng));
        }
        for (int i = 0; i < 1000; ++i) {
            sc.labels.emplace_back(x(rng), y(rng));
        }
        return sc;
    }();
    return s;
}

const QString LABEL = QStringLiteral("Track 12 - Vocals");

QImage freshImage()
{
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

Font labelFont()
{
    Font f(String("DejaVu Sans"), 0);
    f.setPixelSize(12);
    return f;
}

void paintScene(Painter& p)
{
    const Scene& s = scene();
    p.setAntialiasing(true);
    p.setFont(labelFont());
    p.setPen(Pen(Color("#203040"), 1));
    p.drawLines(s.lines.data(), s.lines.size());
    p.setBrush(Brush(Color("#80C04020")));
    for (const RectF& r : s.ellipses) {
        p.drawEllipse(r);
    }
    for (const RectF& r : s.rounded) {
        p.drawRoundedRect(r, 3, 3);
    }
    const String label = String::fromQString(LABEL);
    for (const PointF& pt : s.labels) {
        p.drawText(pt, label);
    }
}

void BM_Scene_Painter(benchmark::State& state)
{
    QImage image = freshImage();
    for (auto _ : state) {
        Painter painter(&image, "bench");
        paintScene(painter);
        painter.end();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Scene_Painter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Scene_QPainter(benchmark::State& state)
{
    const Scene& s = scene();
    QImage image = freshImage();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(QPen(QColor("#203040"), 1));
        for (const LineF& l : s.lines) {
            painter.drawLine(QLineF(l.x1(), l.y1(), l.x2(), l.y2()));
        }
        painter.setBrush(QColor(0xC0, 0x40, 0x20, 0x80));
        for (const RectF& r : s.ellipses) {
            painter.drawEllipse(r.toQRectF());
        }
        for (const RectF& r : s.rounded) {
            painter.drawRoundedRect(r.toQRectF(), 3, 3);
        }
        for (const PointF& pt : s.labels) {
            painter.drawText(pt.toQPointF(), LABEL);
        }
        painter.end();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Scene_QPainter)->Unit(benchmark::kMillisecond)->Iterations(3);

void cairoRoundedRect(cairo_t* cr, const RectF& r, double radius)
{
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void BM_Scene_Cairo(benchmark::State& state)
{
    const Scene& s = scene();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
        cairo_set_line_width(cr, 1);
        for (const LineF& l : s.lines) {
            cairo_move_to(cr, l.x1(), l.y1());
            cairo_line_to(cr, l.x2(), l.y2());
            cairo_stroke(cr);
        }
        for (const RectF& r : s.ellipses) {
            cairo_save(cr);
            cairo_translate(cr, r.x() + r.width() / 2, r.y() + r.height() / 2);
            cairo_scale(cr, r.width() / 2, r.height() / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 0xC0 / 255.0, 0x40 / 255.0, 0x20 / 255.0, 0x80 / 255.0);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
            cairo_stroke(cr);
        }
        for (const RectF& r : s.rounded) {
            cairoRoundedRect(cr, r, 3);
            cairo_set_source_rgba(cr, 0xC0 / 255.0, 0x40 / 255.0, 0x20 / 255.0, 0x80 / 255.0);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
            cairo_stroke(cr);
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        const QByteArray label = LABEL.toUtf8();
        for (const PointF& pt : s.labels) {
            cairo_move_to(cr, pt.x(), pt.y());
            cairo_show_text(cr, label.constData());
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Scene_Cairo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Scene_RecordReplay(benchmark::State& state)
{
    QImage image = freshImage();
    for (auto _ : state) {
        auto recorder = std::make_shared<BufferedPaintProvider>();
        {
            Painter painter(recorder, "bench");
            paintScene(painter);
        }
        Painter painter(&image, "replay");
        paintData(&painter, recorder->drawData());
        painter.end();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Scene_RecordReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

// A track view's frame: the waveform outlines of 20 tracks, 200 clips and their 200 names.
void BM_TrackFrame_Painter(benchmark::State& state)
{
    std::vector<std::vector<PointF>> waves(20);
    for (int t = 0; t < 20; ++t) {
        for (int i = 0; i < 2000; ++i) {
            waves[t].emplace_back(i * (W / 2000.0), t * 54 + 27 + 20 * std::sin(i * 0.05 + t));
        }
    }
    QImage image = freshImage();
    const String name("Clip 7 - take 3");
    for (auto _ : state) {
        Painter painter(&image, "frame");
        painter.setAntialiasing(true);
        painter.setFont(labelFont());
        painter.fillRect(RectF(0, 0, W, H), Brush(Color("#FFFFFF")));
        painter.setPen(Pen(Color("#406080"), 1));
        painter.setBrush(Brush(Color("#C0D0E0")));
        for (int c = 0; c < 200; ++c) {
            painter.drawRoundedRect(RectF((c % 10) * 190 + 2, (c / 10) * 54 + 2, 186, 50), 4, 4);
        }
        painter.setPen(Pen(Color("#102030"), 1));
        for (const auto& wave : waves) {
            painter.drawPolyline(wave.data(), wave.size());
        }
        for (int c = 0; c < 200; ++c) {
            painter.drawText(PointF((c % 10) * 190 + 8, (c / 10) * 54 + 14), name);
        }
        painter.end();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_TrackFrame_Painter)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_TrackFrame_QPainter(benchmark::State& state)
{
    std::vector<QPolygonF> waves(20);
    for (int t = 0; t < 20; ++t) {
        for (int i = 0; i < 2000; ++i) {
            waves[t] << QPointF(i * (W / 2000.0), t * 54 + 27 + 20 * std::sin(i * 0.05 + t));
        }
    }
    QImage image = freshImage();
    const QString name("Clip 7 - take 3");
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.fillRect(QRectF(0, 0, W, H), Qt::white);
        painter.setPen(QPen(QColor("#406080"), 1));
        painter.setBrush(QColor("#C0D0E0"));
        for (int c = 0; c < 200; ++c) {
            painter.drawRoundedRect(QRectF((c % 10) * 190 + 2, (c / 10) * 54 + 2, 186, 50), 4, 4);
        }
        painter.setPen(QPen(QColor("#102030"), 1));
        for (const QPolygonF& wave : waves) {
            painter.drawPolyline(wave);
        }
        for (int c = 0; c < 200; ++c) {
            painter.drawText(QPointF((c % 10) * 190 + 8, (c / 10) * 54 + 14), name);
        }
        painter.end();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_TrackFrame_QPainter)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_FrameBudget16ms(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(0.016);
    }
}
BENCHMARK(BM_FrameBudget16ms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// About 50 MB of compact JSON: long polygons, as a recorded waveform view makes them.
DrawDataPtr bigDrawing()
{
    auto data = std::make_shared<DrawData>();
    data->name = "big";
    data->states[0] = DrawData::State();
    data->item.name = "target_big";
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> v(0, 2000);
    DrawData::Data run;
    for (int p = 0; p < 1000; ++p) {
        DrawData::Polygon polygon;
        polygon.mode = PolygonMode::Polyline;
        for (int i = 0; i < 3200; ++i) {
            polygon.polygon.emplace_back(std::round(v(rng) * 1000) / 1000, std::round(v(rng) * 1000) / 1000);
        }
        run.polygons.push_back(std::move(polygon));
    }
    data->item.datas.push_back(std::move(run));
    return data;
}

struct BigFile
{
    peer::ScratchFolder folder;
    std::string path = folder.File("drawing.json");
    DrawDataPtr data = bigDrawing();
};

BigFile& bigFile()
{
    static BigFile file;
    return file;
}

void BM_DrawDataFile_WriteRead(benchmark::State& state)
{
    BigFile& file = bigFile();
    for (auto _ : state) {
        if (!DrawDataRW::writeData(file.path, file.data, false)) {
            state.SkipWithError("write failed");
            break;
        }
        const RetVal<DrawDataPtr> back = DrawDataRW::readData(file.path);
        if (!back.ret) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(back.val.get());
    }
    std::ifstream in(file.path, std::ios::binary | std::ios::ate);
    state.counters["file_mb"] = static_cast<double>(in.tellg()) / 1e6;
}
BENCHMARK(BM_DrawDataFile_WriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawDataFile_Jq(benchmark::State& state)
{
    BigFile& file = bigFile();
    DrawDataRW::writeData(file.path, file.data, false);
    for (auto _ : state) {
        state.SetIterationTime(peer::TimedRun({ "jq", "-c", ".", file.path }));
    }
}
BENCHMARK(BM_DrawDataFile_Jq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

std::vector<std::u32string> advanceTexts()
{
    static const std::vector<std::u32string> texts = [] {
        const char32_t* words[] = { U"Track", U"Vocals", U"Guitar", U"take", U"Bass", U"Drums", U"Intro", U"Chorus",
            U"fine", U"Ω", U"Zoë", U"≈", U"Mix", U"efficient", U"(2)" };
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> word(0, 14);
        std::vector<std::u32string> all;
        for (int i = 0; i < 100000; ++i) {
            std::u32string s
                = std::u32string(words[word(rng)]) + U" " + words[word(rng)] + U" " + std::u32string(1, U'0' + i % 10);
            all.push_back(s);
        }
        return all;
    }();
    return texts;
}

Font advanceFont()
{
    Font f(String("DejaVu Sans"), 0);
    f.setPixelSize(100);
    return f;
}

std::shared_ptr<FontsEngine> engineWithFallbacks()
{
    static peer::ScratchFolder folder;
    static std::shared_ptr<FontsEngine> engine = [] {
        auto db = std::make_shared<FontsDatabase>();
        const std::string dir = BENCH_DEJAVU_DIR;
        db->addFont(FontDataKey { String("DejaVu Sans") }, dir + "/DejaVuSans.ttf");
        db->setDefaultFont(Font::Default, FontDataKey { String("DejaVu Sans") });
        // Three fallbacks, added as a fonts list adds them.
        const char* fallbacks[][2] = { { "DejaVuSerif.ttf", "DejaVu Serif" },
            { "DejaVuSansMono.ttf", "DejaVu Sans Mono" }, { "DejaVuSans-Bold.ttf", "DejaVu Sans Bold" } };
        std::string list = "[";
        for (const auto& f : fallbacks) {
            std::filesystem::copy_file(dir + "/" + f[0], folder.File(f[0]));
            list += std::string(list.size() > 1 ? "," : "") + "{\"file\":\"" + f[0] + "\",\"family\":\"" + f[1] + "\"}";
        }
        std::ofstream(folder.File("fontslist.json")) << list << "]";
        const std::string listPath = folder.File("fontslist.json");
        db->addAdditionalFonts(listPath.substr(0, listPath.rfind('/')));
        brio::modularity::globalIoc()->registerService<IFontsDatabase>("draw", db);
        return std::make_shared<FontsEngine>();
    }();
    return engine;
}

void BM_Advance_FontsEngine(benchmark::State& state)
{
    const std::vector<std::u32string>& texts = advanceTexts();
    std::shared_ptr<FontsEngine> engine = engineWithFallbacks();
    const Font font = advanceFont();
    const FontsEngine::RequireFace* face = engine->fontFace(font);
    if (!face || face->fallbacks.size() != 3) {
        state.SkipWithError("the engine has not got its three fallbacks");
        return;
    }
    for (auto _ : state) {
        double sum = 0;
        for (const std::u32string& t : texts) {
            sum += engine->horizontalAdvance(font, t);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Advance_FontsEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Advance_QtProvider(benchmark::State& state)
{
    std::vector<String> texts;
    for (const std::u32string& t : advanceTexts()) {
        texts.push_back(String::fromUcs4(t.data(), t.size()));
    }
    QFontProvider provider;
    const Font font = advanceFont();
    for (auto _ : state) {
        double sum = 0;
        for (const String& t : texts) {
            sum += provider.horizontalAdvance(font, t);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Advance_QtProvider)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Advance_HbShape(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const std::string textFile = folder.File("texts.txt");
    {
        std::ofstream out(textFile, std::ios::binary);
        for (const std::u32string& t : advanceTexts()) {
            out << String::fromUcs4(t.data(), t.size()).toStdString() << '\n';
        }
    }
    const std::string font = std::string(BENCH_DEJAVU_DIR) + "/DejaVuSans.ttf";
    for (auto _ : state) {
        state.SetIterationTime(peer::TimedRun({ "hb-shape", "--font-size=100", "--text-file=" + textFile, font }));
    }
}
BENCHMARK(BM_Advance_HbShape)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    brio::logger::loggerInstance()->setLevel(brio::logger::Off);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    static GlobalModule global;
    global.registerServices();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

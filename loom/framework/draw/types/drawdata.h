#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/color.h"
#include "framework/global/types/geometry.h"
#include "framework/global/types/string.h"

#include "drawtypes.h"
#include "painterpath.h"
#include "transform.h"

namespace loom::draw {
// A drawing captured as data: a tree of named objects whose runs of primitives each refer by number to an
// entry of the state table. Within a run, primitives are grouped by kind.
struct DrawData
{
    enum DrawMode : int {
        Stroke = 0,
        Fill = 1,
        StrokeFill = 2,
    };

    enum TextMode : int {
        Point = 1,
        Rect = 2,
    };

    enum PixmapMode : int {
        Single = 1,
        Tiled = 2,
    };

    struct State
    {
        Pen pen;
        Brush brush;
        Font font;
        Transform transform;
        bool isAntialiasing = false;
        CompositionMode compositionMode = CompositionMode::SourceOver;
    };

    struct Path
    {
        PainterPath path;
        Pen pen;
        Brush brush;
        DrawMode mode = Stroke;
    };

    struct Polygon
    {
        std::vector<PointF> polygon;
        PolygonMode mode = PolygonMode::OddEvenFill;
    };

    struct Text
    {
        TextMode mode = Point;
        RectF rect;
        int alignment = 0;
        int textFlags = 0;
        String text;
    };

    struct Pixmap
    {
        PixmapMode mode = Single;
        RectF rect;
        draw::Pixmap pm;
        PointF offset;
    };

    struct Data
    {
        int state = 0;
        std::vector<Path> paths;
        std::vector<Polygon> polygons;
        std::vector<Text> texts;
        std::vector<Pixmap> pixmaps;

        bool empty() const { return paths.empty() && polygons.empty() && texts.empty() && pixmaps.empty(); }
    };

    struct Item
    {
        std::string name;
        std::vector<Data> datas;
        std::vector<Item> children;
    };

    std::string name;
    RectF viewport;
    Item item;
    std::map<int, State> states;
};

using DrawDataPtr = std::shared_ptr<DrawData>;

class Painter;

// Paints data on the painter's provider. A valid colour replaces the colour of the states' pens and brushes
// (not of the paths' own). Runs whose state is missing from the table are skipped, logged.
void paintData(Painter* painter, const DrawDataPtr& data, const Color& overlay = Color());
} // namespace loom::draw

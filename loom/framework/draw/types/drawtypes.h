#pragma once

#include <cstdint>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/color.h"
#include "framework/global/types/geometry.h"
#include "framework/global/types/string.h"

class QFont;
class QPen;
class QPixmap;

namespace loom::draw {
// Pen, brush and polygon numbers are Qt's own, so the Qt provider hands them over unchanged.
enum PenStyle : int {
    NoPen = 0,
    SolidLine = 1,
    DashLine = 2,
    DotLine = 3,
    DashDotLine = 4,
    DashDotDotLine = 5,
    CustomDashLine = 6,
};

enum PenCapStyle : int {
    FlatCap = 0x00,
    SquareCap = 0x10,
    RoundCap = 0x20,
};

enum PenJoinStyle : int {
    MiterJoin = 0x00,
    BevelJoin = 0x40,
    RoundJoin = 0x80,
};

enum BrushStyle : int {
    NoBrush = 0,
    SolidPattern = 1,
};

enum class PolygonMode {
    OddEvenFill = 0,
    WindingFill = 1,
    Convex = 2,
    Polyline = 3,
};

enum class CompositionMode {
    SourceOver = 0,
    HardLight = 1,
};

// Opaque black, valid: the colour pens and brushes start with.
inline Color defaultDrawColor()
{
    Color c("#000000");
    return c;
}

class Pen
{
public:
    Pen() = default;
    Pen(const Color& color, double width = 1.0, int style = SolidLine)
        : m_color(color)
        , m_width(width)
        , m_style(style)
    { }

    const Color& color() const { return m_color; }
    void setColor(const Color& c) { m_color = c; }
    double width() const { return m_width; }
    void setWidth(double w) { m_width = w; }
    int style() const { return m_style; }
    // A different style drops the pen's own dash pattern.
    void setStyle(int style);
    int capStyle() const { return m_capStyle; }
    void setCapStyle(int s) { m_capStyle = s; }
    int joinStyle() const { return m_joinStyle; }
    void setJoinStyle(int s) { m_joinStyle = s; }

    // The standard pattern of a dash style is filled in on first read and kept.
    const std::vector<double>& dashPattern() const;
    // Switches to the custom dash style; an odd count gains a closing 1.
    void setDashPattern(const std::vector<double>& pattern);
    // The pattern as stored, without filling in a standard one.
    const std::vector<double>& ownDashPattern() const { return m_dashPattern; }

    static std::vector<double> standardDashPattern(int style);

    bool operator==(const Pen& o) const
    {
        return m_color == o.m_color && m_width == o.m_width && m_style == o.m_style && m_capStyle == o.m_capStyle
            && m_joinStyle == o.m_joinStyle && m_dashPattern == o.m_dashPattern;
    }

private:
    Color m_color = defaultDrawColor();
    double m_width = 1.0;
    int m_style = SolidLine;
    int m_capStyle = SquareCap;
    int m_joinStyle = BevelJoin;
    mutable std::vector<double> m_dashPattern;
};

// The pen that outlines nothing: the default pen with the no-pen style.
inline Pen emptyPen()
{
    Pen p;
    p.setStyle(NoPen);
    return p;
}

class Brush
{
public:
    Brush() = default;
    Brush(const Color& color, int style = SolidPattern)
        : m_color(color)
        , m_style(style)
    { }

    const Color& color() const { return m_color; }
    void setColor(const Color& c) { m_color = c; }
    int style() const { return m_style; }
    void setStyle(int s) { m_style = s; }

    bool operator==(const Brush& o) const = default;

private:
    Color m_color = defaultDrawColor();
    int m_style = SolidPattern;
};

inline Brush emptyBrush()
{
    return Brush(defaultDrawColor(), NoBrush);
}

class Font
{
public:
    // 1: its default face stands in for types without one; 3: the fonts engine's key for 0 and 1, and the
    // type of listed additional fonts; 4 and 5: measured by outline for single characters.
    using Type = int;
    enum : int {
        Undefined = 0,
        Default = 1,
        Ui = 2,
        Text = 3,
        Outline = 4,
        Symbol = 5,
    };

    enum Style : int {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        Strike = 0x8,
    };

    Font() = default;
    Font(const String& family, Type type)
        : m_family(family)
        , m_type(type)
    { }

    String family() const { return m_family; }
    void setFamily(const String& family) { m_family = family; }
    void setFamily(const String& family, Type type)
    {
        m_family = family;
        m_type = type;
    }
    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }

    double pointSizeF() const { return m_pointSizeF; }
    void setPointSizeF(double size)
    {
        m_pointSizeF = size;
        m_pixelSize = -1;
    }
    int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int size)
    {
        m_pixelSize = size;
        m_pointSizeF = -1.0;
    }

    int weight() const { return m_weight; }
    void setWeight(int w) { m_weight = w; }
    bool bold() const { return m_style & Bold; }
    void setBold(bool on) { setStyleBit(Bold, on); }
    bool italic() const { return m_style & Italic; }
    void setItalic(bool on) { setStyleBit(Italic, on); }
    bool underline() const { return m_style & Underline; }
    void setUnderline(bool on) { setStyleBit(Underline, on); }
    bool strike() const { return m_style & Strike; }
    void setStrike(bool on) { setStyleBit(Strike, on); }
    int style() const { return m_style; }

    bool noFontMerging() const { return m_noFontMerging; }
    void setNoFontMerging(bool on) { m_noFontMerging = on; }
    int hinting() const { return m_hinting; }
    void setHinting(int h) { m_hinting = h; }

    // Family ignoring case, fuzzy point size, weight, style bits, merging and hinting; not type or pixel size.
    bool operator==(const Font& o) const;
    bool operator!=(const Font& o) const { return !operator==(o); }

    QFont toQFont() const;
    static Font fromQFont(const QFont& font, Type type);

private:
    void setStyleBit(int bit, bool on) { m_style = on ? (m_style | bit) : (m_style & ~bit); }

    String m_family;
    Type m_type = 0;
    double m_pointSizeF = -1.0;
    int m_pixelSize = -1;
    int m_weight = 50;
    int m_style = 0;
    bool m_noFontMerging = false;
    int m_hinting = 0;
};

// An image encoded as PNG, its pixel size and a content key over the bytes.
class Pixmap
{
public:
    Pixmap() = default;
    Pixmap(const Size& size, const ByteArray& data = ByteArray())
        : m_size(size)
        , m_data(data)
        , m_key(keyOf(data))
    { }

    const Size& size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    void setSize(const Size& s) { m_size = s; }
    const ByteArray& data() const { return m_data; }
    void setData(const ByteArray& d)
    {
        m_data = d;
        m_key = keyOf(d);
    }
    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }

    // key = key * 31 + byte over the bytes, in wrapping 32-bit arithmetic.
    static int keyOf(const ByteArray& data);
    static Pixmap fromQPixmap(const QPixmap& pixmap);

private:
    Size m_size;
    ByteArray m_data;
    int m_key = 0;
};

QPen toQPen(const Pen& pen);
Pen fromQPen(const QPen& pen);
// A QPixmap of the pixmap's size, decoded from its bytes when it has any.
QPixmap toQPixmap(const Pixmap& pixmap);
} // namespace loom::draw

#!/usr/bin/python3
# Builds the icon font "MarigoldIcon": one simple glyph per icon code point.
# Usage: makeiconfont.py <output .ttf>
import sys

import fontforge

GLYPHS = {
    0xEF10: "arrow_up",
    0xEF12: "arrow_down",
    0xEF2A: "plus",
    0xEF2B: "minus",
    0xEF31: "tick",
    0xF3A2: "grip",
}


def draw(glyph, kind):
    pen = glyph.glyphPen()

    def poly(points):
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()

    if kind == "arrow_up":
        poly([(200, 300), (500, 650), (800, 300)])
    elif kind == "arrow_down":
        poly([(200, 650), (800, 650), (500, 300)])
    elif kind == "plus":
        poly([(450, 150), (450, 450), (150, 450), (150, 550), (450, 550), (450, 850), (550, 850), (550, 550),
              (850, 550), (850, 450), (550, 450), (550, 150)])
    elif kind == "minus":
        poly([(150, 450), (150, 550), (850, 550), (850, 450)])
    elif kind == "tick":
        poly([(150, 500), (400, 250), (850, 700), (780, 770), (400, 390), (220, 570)])
    elif kind == "grip":
        for y in (250, 450, 650):
            poly([(350, y), (350, y + 100), (650, y + 100), (650, y)])
    pen = None
    glyph.width = 1000


def main():
    font = fontforge.font()
    font.fontname = "MarigoldIcon"
    font.familyname = "MarigoldIcon"
    font.fullname = "MarigoldIcon"
    font.em = 1000
    for code, kind in GLYPHS.items():
        draw(font.createChar(code), kind)
    font.generate(sys.argv[1])


main()

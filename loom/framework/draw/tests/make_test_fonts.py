#!/usr/bin/python3
"""Cuts the small test fonts out of DejaVu Sans: make_test_fonts.py <DejaVuSans.ttf> <output folder>."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def cut(source, text, features, path, change=None):
    options = subset.Options()
    options.layout_features = features
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    if change:
        change(font)
    font.save(path)


def zero_typo(font):
    font["OS/2"].sTypoAscender = 0
    font["OS/2"].sTypoDescender = 0
    font["OS/2"].sTypoLineGap = 0


def drop_os2(font):
    del font["OS/2"]


def widen_w(font):
    # The W becomes four times as wide: its box passes 0x3fff in 26.6 units at 200 pixels.
    glyf = font["glyf"]
    name = font.getBestCmap()[ord("W")]
    glyph = glyf[name]
    glyph.coordinates.scale((4, 1))
    glyph.recalcBounds(glyf)
    advance, lsb = font["hmtx"][name]
    font["hmtx"][name] = (advance * 4, glyph.xMin)


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    cut(source, "fi", ["liga"], os.path.join(out, "liga.ttf"))
    cut(source, "AXx ", [], os.path.join(out, "typo.ttf"))
    cut(source, "AXx ", [], os.path.join(out, "typozero.ttf"), zero_typo)
    cut(source, "AXx ", [], os.path.join(out, "hheaonly.ttf"), drop_os2)
    cut(source, "Wi", [], os.path.join(out, "wide.ttf"), widen_w)
    cut(source, "Wi", [], os.path.join(out, "w.ttf"))


if __name__ == "__main__":
    main()
